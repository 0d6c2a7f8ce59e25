// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/drawing/toolkit_messages.hpp"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// Said by the toolkit whenever the session has no runtime directory; it
// picks one in /tmp and works on.
bool carries_no_meaning(const QString& message) {
  return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

// The platform plugin's account of why it could not start comes as
// warnings before the fatal error, whose own text only advises reinstalling.
bool explains_failed_start(const char* category) {
  return category != nullptr &&
         (std::strcmp(category, "qt.qpa.xcb") == 0 || std::strcmp(category, "qt.qpa.plugin") == 0);
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The first reason the platform gave, kept for the fatal error's line.
  static QByteArray reason;
  if (type == QtFatalMsg) {
    const QByteArray said = reason.isEmpty() ? message.split('\n').first().toUtf8() : reason;
    std::fprintf(stderr, "potential: the graph window could not start: %s\n",
                 printable_text(said.toStdString()).c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (carries_no_meaning(message)) {
    return;
  }
  if (type == QtWarningMsg && explains_failed_start(context.category) &&
      message.contains(QLatin1String("could not connect to display"))) {
    if (reason.isEmpty()) {
      reason = message.toUtf8();
    }
    return;
  }
  if (explains_failed_start(context.category) &&
      message.startsWith(QLatin1String("Could not load the Qt platform plugin"))) {
    return;  // always followed by the fatal error
  }
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

void install_toolkit_message_filter() {
  qInstallMessageHandler(filter);
}

}  // namespace potential
