// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/runtime_folder.h"

void ProvideRuntimeFolder() {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  if (set && *set) return;
  const uid_t uid = geteuid();
  const passwd* user = getpwuid(uid);
  if (!user || !user->pw_name || !*user->pw_name) return;
  // QDir::tempPath(): $TMPDIR, else /tmp.
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folder += "/runtime-";
  folder += user->pw_name;
  mkdir(folder.c_str(), 0700);  // or it is there already: looked at below
  struct stat st {};
  // Not followed if a link: a folder someone else planted there is no place for the clock.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return;
  if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) return;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
