// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>

class QDialog;

namespace potential {

// Another client may destroy a dialog's window (a desktop tool, a script, a
// crashed window manager's clean-up). The toolkit does not notice, and the
// dialog's loop would wait for ever; while one of these lives, the X
// server's DestroyNotify for the dialog's window rejects the dialog, as a
// cancel would.
class RejectedWhenDestroyed : public QAbstractNativeEventFilter {
 public:
  explicit RejectedWhenDestroyed(QDialog& dialog);
  ~RejectedWhenDestroyed() override;
  RejectedWhenDestroyed(const RejectedWhenDestroyed&) = delete;
  RejectedWhenDestroyed& operator=(const RejectedWhenDestroyed&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QDialog& dialog_;
};

}  // namespace potential
