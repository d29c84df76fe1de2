// SPDX-License-Identifier: GPL-3.0-or-later
// A session manager for the tests: it speaks the X Session Management Protocol to its
// clients through libSM and libICE, as a desktop's session manager does at a logout.
//
// Its clients prove themselves with MIT-MAGIC-COOKIE-1, as with any session manager: it
// writes its cookies into the file $ICEAUTHORITY names, which the clients read.
//
// It prints "SESSION_MANAGER=<address>" once it listens, then takes commands on stdin,
// one per line, and reports on stdout:
//   save-shutdown  asks every client to save itself before a logout (SaveYourself with
//                  shutdown, no interaction allowed); prints "saved <done> <ms>" once each
//                  client has answered or 10 s have passed (<done>: how many answered with
//                  success, of how many, e.g. "1/1"), <ms> from the request to the last
//                  answer
//   die            tells every client to end; prints "died"
//   quit           ends the session manager
// and "registered <n>" whenever a client has registered (n clients so far).
#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

constexpr int kMaxClients = 16;
constexpr int kMaxFds = 64;

struct Client {
  SmsConn sms;
  IceConn ice;
  bool registered;
  int answered;  // to the last SaveYourself: 0 not yet, 1 success, -1 failure
};

static Client clients[kMaxClients];
static int clientCount;
static IceConn connections[kMaxFds];  // every connection accepted and not yet closed
static int connectionCount;

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

static void Forget(IceConn ice) {
  for (int i = 0; i < connectionCount; ++i)
    if (connections[i] == ice) {
      connections[i] = connections[--connectionCount];
      break;
    }
}

static Client* ClientOf(SmsConn sms) {
  for (int i = 0; i < clientCount; ++i)
    if (clients[i].sms == sms) return &clients[i];
  return nullptr;
}

static Status RegisterClient(SmsConn sms, SmPointer data, char* previousId) {
  (void)data;
  free(previousId);
  char* id = SmsGenerateClientID(sms);
  SmsRegisterClientReply(sms, id);
  free(id);
  Client* c = ClientOf(sms);
  if (c) c->registered = true;
  int registered = 0;
  for (int i = 0; i < clientCount; ++i) registered += clients[i].registered;
  printf("registered %d\n", registered);
  fflush(stdout);
  return 1;
}

static void InteractRequest(SmsConn sms, SmPointer data, int dialogType) {
  (void)data;
  (void)dialogType;
  SmsInteract(sms);  // not asked for with no interaction allowed; let it go on
}

static void InteractDone(SmsConn sms, SmPointer data, Bool cancelShutdown) {
  (void)sms;
  (void)data;
  (void)cancelShutdown;
}

static void SaveYourselfRequest(SmsConn sms, SmPointer data, int saveType, Bool shutdown,
                                int interactStyle, Bool fast, Bool global) {
  (void)data;
  (void)global;
  SmsSaveYourself(sms, saveType, shutdown, interactStyle, fast);
}

static void SaveYourselfPhase2Request(SmsConn sms, SmPointer data) {
  (void)data;
  SmsSaveYourselfPhase2(sms);
}

static void SaveYourselfDone(SmsConn sms, SmPointer data, Bool success) {
  (void)data;
  Client* c = ClientOf(sms);
  if (c) c->answered = success ? 1 : -1;
}

static void RemoveClient(SmsConn sms) {
  for (int i = 0; i < clientCount; ++i)
    if (clients[i].sms == sms) {
      clients[i] = clients[--clientCount];
      return;
    }
}

static void CloseConnection(SmsConn sms, SmPointer data, int count, char** reasons) {
  (void)data;
  Client* c = ClientOf(sms);
  IceConn ice = c ? c->ice : SmsGetIceConnection(sms);
  SmFreeReasons(count, reasons);
  RemoveClient(sms);
  SmsCleanUp(sms);
  Forget(ice);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
}

static void SetProperties(SmsConn sms, SmPointer data, int count, SmProp** props) {
  (void)sms;
  (void)data;
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  free(props);
}

static void DeleteProperties(SmsConn sms, SmPointer data, int count, char** names) {
  (void)sms;
  (void)data;
  for (int i = 0; i < count; ++i) free(names[i]);
  free(names);
}

static void GetProperties(SmsConn sms, SmPointer data) {
  (void)data;
  SmsReturnProperties(sms, 0, nullptr);
}

static Status NewClient(SmsConn sms, SmPointer data, unsigned long* mask, SmsCallbacks* cb,
                        char** failure) {
  (void)data;
  if (clientCount == kMaxClients) {
    *failure = strdup("too many clients");
    return 0;
  }
  clients[clientCount++] = Client{sms, SmsGetIceConnection(sms), false, 0};
  memset(cb, 0, sizeof *cb);
  cb->register_client.callback = RegisterClient;
  cb->interact_request.callback = InteractRequest;
  cb->interact_done.callback = InteractDone;
  cb->save_yourself_request.callback = SaveYourselfRequest;
  cb->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  cb->save_yourself_done.callback = SaveYourselfDone;
  cb->close_connection.callback = CloseConnection;
  cb->set_properties.callback = SetProperties;
  cb->delete_properties.callback = DeleteProperties;
  cb->get_properties.callback = GetProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

// Reads what one connection has sent; drops it when it has gone or was refused.
static void Process(IceConn ice) {
  const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
  const IceConnectStatus state = IceConnectionStatus(ice);
  if (status != IceProcessMessagesIOError && state != IceConnectRejected &&
      state != IceConnectIOError)
    return;
  for (int i = 0; i < clientCount; ++i)
    if (clients[i].ice == ice) {
      SmsCleanUp(clients[i].sms);
      RemoveClient(clients[i].sms);
      break;
    }
  Forget(ice);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
}

// One round of waiting: new connections, messages, and (with `stdinToo`) a command.
static bool Wait(int listenCount, IceListenObj* listens, int timeoutMs, bool stdinToo) {
  pollfd fds[kMaxFds + 8];
  int n = 0;
  if (stdinToo) fds[n++] = pollfd{0, POLLIN, 0};
  const int firstListen = n;
  for (int i = 0; i < listenCount; ++i)
    fds[n++] = pollfd{IceGetListenConnectionNumber(listens[i]), POLLIN, 0};
  const int firstConnection = n;
  IceConn polled[kMaxFds];
  for (int i = 0; i < connectionCount; ++i) {
    polled[i] = connections[i];
    fds[n++] = pollfd{IceConnectionNumber(connections[i]), POLLIN, 0};
  }
  if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return false;
  // A connection may go while another is handled: each is looked up again first.
  for (int i = firstConnection; i < n; ++i) {
    if (!fds[i].revents) continue;
    IceConn ice = polled[i - firstConnection];
    bool open = false;
    for (int k = 0; k < connectionCount; ++k) open = open || connections[k] == ice;
    if (open) Process(ice);
  }
  for (int i = firstListen; i < firstConnection; ++i) {
    if (!fds[i].revents || connectionCount == kMaxFds) continue;
    IceAcceptStatus status = IceAcceptFailure;
    IceConn ice = IceAcceptConnection(listens[i - firstListen], &status);
    if (ice && status == IceAcceptSuccess) connections[connectionCount++] = ice;
  }
  return stdinToo && fds[0].revents != 0;
}

// A fresh cookie for each protocol and address, given to libICE and written for the clients.
static bool SetAuthentication(int listenCount, IceListenObj* listens) {
  const char* path = getenv("ICEAUTHORITY");
  if (!path) {
    fprintf(stderr, "session_manager: ICEAUTHORITY is not set\n");
    return false;
  }
  FILE* file = fopen(path, "wb");
  const int random = open("/dev/urandom", O_RDONLY);
  if (!file || random < 0) return false;
  static IceAuthDataEntry entries[2 * 8];
  static char cookies[2 * 8][16];
  int n = 0;
  for (int i = 0; i < listenCount && i < 8; ++i)
    for (const char* protocol : {"ICE", "XSMP"}) {
      if (read(random, cookies[n], sizeof cookies[n]) != sizeof cookies[n]) return false;
      char* network = IceGetListenConnectionString(listens[i]);
      entries[n] = IceAuthDataEntry{const_cast<char*>(protocol), network,
                                    const_cast<char*>("MIT-MAGIC-COOKIE-1"), 16, cookies[n]};
      IceAuthFileEntry written{const_cast<char*>(protocol),
                               0,
                               nullptr,
                               network,
                               const_cast<char*>("MIT-MAGIC-COOKIE-1"),
                               16,
                               cookies[n]};
      if (!IceWriteAuthFileEntry(file, &written)) return false;
      ++n;
    }
  close(random);
  IceSetPaAuthData(n, entries);
  return fclose(file) == 0;
}

int main(void) {
  char error[256] = "";
  if (!SmsInitialize("lumora-tests", "1.0", NewClient, nullptr, nullptr, sizeof error, error)) {
    fprintf(stderr, "session_manager: %s\n", error);
    return 1;
  }
  int listenCount = 0;
  IceListenObj* listens = nullptr;
  if (!IceListenForConnections(&listenCount, &listens, sizeof error, error)) {
    fprintf(stderr, "session_manager: %s\n", error);
    return 1;
  }
  if (!SetAuthentication(listenCount, listens)) {
    fprintf(stderr, "session_manager: cannot write the clients' cookies\n");
    return 1;
  }
  char* address = IceComposeNetworkIdList(listenCount, listens);
  printf("SESSION_MANAGER=%s\n", address);
  fflush(stdout);
  free(address);

  char line[64];
  for (;;) {
    if (!Wait(listenCount, listens, 1000, true)) continue;
    if (!fgets(line, sizeof line, stdin) || strncmp(line, "quit", 4) == 0) break;
    if (strncmp(line, "save-shutdown", 13) == 0) {
      const double start = NowMs();
      for (int i = 0; i < clientCount; ++i) {
        clients[i].answered = 0;
        SmsSaveYourself(clients[i].sms, SmSaveBoth, True, SmInteractStyleNone, False);
      }
      for (;;) {
        int waiting = 0;
        for (int i = 0; i < clientCount; ++i) waiting += clients[i].answered == 0;
        if (!waiting || NowMs() - start > 10000) break;
        Wait(listenCount, listens, 100, false);
      }
      const double took = NowMs() - start;
      int done = 0;
      for (int i = 0; i < clientCount; ++i) done += clients[i].answered == 1;
      printf("saved %d/%d %.0f\n", done, clientCount, took);
      fflush(stdout);
    } else if (strncmp(line, "die", 3) == 0) {
      for (int i = 0; i < clientCount; ++i) SmsDie(clients[i].sms);
      printf("died\n");
      fflush(stdout);
    }
  }
  IceFreeListenObjs(listenCount, listens);
  return 0;
}
