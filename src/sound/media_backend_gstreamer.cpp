// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: Qt Multimedia on GStreamer, whose audio sinks are tuned here and whose automatic
// sink tells whether any output takes the music.
#include <gst/audio/gstaudiobasesink.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <cstring>

#include "sound/media_backend.h"

Q_DECLARE_LOGGING_CATEGORY(lcMusic)

namespace {

// GStreamer's audio sinks hold 200 ms of sound by default, and the first sound of a
// player that starts comes as late. The alarm's sink holds less, so its music is heard
// within tens of milliseconds of the countdown's zero; 50 ms still rides out a busy machine.
constexpr gint64 kSinkBufferUs = 50000;
constexpr gint64 kSinkPeriodUs = 10000;

gboolean ShortenSinkBuffer(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  // "element-added" (GstBin* bin, GstElement* element): the sink, as the player makes it.
  if (count < 2) return TRUE;
  auto* element = static_cast<GObject*>(g_value_get_object(&values[1]));
  if (element && GST_IS_AUDIO_BASE_SINK(element))
    // Nor does it wait for a moment on a clock: Qt runs its player on the system clock,
    // and a sink that went by it would take the time the player waited, ready, for music
    // already due, and start that much late or drop as much. Played as the sound card
    // takes it, music from a file keeps its pace all the same.
    g_object_set(element, "buffer-time", kSinkBufferUs, "latency-time", kSinkPeriodUs, "sync",
                 FALSE, nullptr);
  return TRUE;  // stay for the next one
}

}  // namespace

// Qt gives no hold on its player's elements: every audio sink added to a bin in this
// program (only the alarm's player makes any) gets the shorter buffer.
void TuneAudioSinks() {
  static const bool installed = [] {
    gst_init(nullptr, nullptr);
    const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
    return signal != 0 &&
           g_signal_add_emission_hook(signal, 0, ShortenSinkBuffer, nullptr, nullptr) != 0;
  }();
  if (!installed) qCWarning(lcMusic, "the alarm's audio sink keeps its own buffer");
}

// Where no output takes the music (no sound server, no sound card) the player plays on in
// silence and reports nothing. GStreamer's automatic sink, made ready alone, tries every output the
// player's would (a sound server, ALSA,
// ...) and takes the first that opens, or else one that plays to nothing (a fakesink).
bool AudioOutputExists() {
  gst_init(nullptr, nullptr);
  GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
  if (!sink) return false;
  bool found = false;
  if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(sink));
    GValue child = G_VALUE_INIT;
    while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
      GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
      const gchar* kind = factory ? gst_plugin_feature_get_name(factory) : nullptr;
      if (kind && std::strcmp(kind, "fakesink") != 0) found = true;
      g_value_reset(&child);
    }
    g_value_unset(&child);
    gst_iterator_free(children);
  }
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  return found;
}

void ChooseMediaBackend() {
  // Qt's GStreamer backend plays every kind of music the dialog offers, MIDI too, and
  // survives a machine without a sound server; its FFmpeg backend does neither. The
  // choice is made at the first use of any sound, so it is pinned before that.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

// The system names every file the process holds open in /proc/self/fd.
QUrl HeldFileUrl(const QFile& held, const QUrl& source) {
  struct stat named {};
  struct stat open {};
  const QByteArray path = QFile::encodeName(source.toLocalFile());
  if (::fstat(held.handle(), &open) == 0 &&
      (::stat(path.constData(), &named) != 0 || named.st_dev != open.st_dev ||
       named.st_ino != open.st_ino))
    return QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(held.handle()));
  return source;
}
