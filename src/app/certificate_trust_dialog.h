// The "Certificate not trusted" dialog: why a host's certificate did not
// verify and what it says about itself, with the choice to connect this
// time, to trust it always for the host and port, or to cancel. When another
// certificate was trusted for the host before, it is titled "Certificate
// changed" and says so first.
#pragma once

#include <QDialog>

#include "platform/certificate_trust.h"

class QPushButton;

namespace kestrel {

class CertificateTrustDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CertificateTrustDialog(const TrustQuestion& question, QWidget* parent = nullptr);

    // The button chosen; Cancel until one is, and for Escape or closing.
    TrustAnswer answer() const { return answer_; }

    QPushButton* connectOnceButton() const { return connectOnce_; }
    QPushButton* alwaysTrustButton() const { return alwaysTrust_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void answerWith(TrustAnswer answer);

    TrustAnswer answer_ = TrustAnswer::Cancel;
    QPushButton* connectOnce_;
    QPushButton* alwaysTrust_;
    QPushButton* cancel_;
};

}  // namespace kestrel
