#include "app/margins_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "config/number_field.h"

namespace kestrel {
namespace {

// A page corner with its first printed line: A from the left edge, B from the top.
QPixmap marginsPicture() {
    QPixmap picture(120, 90);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 119, 89);
    p.fillRect(34, 30, 80, 6, Qt::darkGray);
    p.fillRect(34, 42, 80, 6, Qt::darkGray);
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.drawLine(1, 26, 32, 26);
    p.drawLine(30, 1, 30, 28);
    p.setPen(Qt::blue);
    p.drawText(QRect(1, 8, 30, 16), Qt::AlignCenter, QStringLiteral("A"));
    p.drawText(QRect(34, 4, 20, 20), Qt::AlignCenter, QStringLiteral("B"));
    return picture;
}

}  // namespace

MarginsDialog::MarginsDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      left_(new QLineEdit(QString::number(settings.x_margin), this)),
      top_(new QLineEdit(QString::number(settings.y_margin), this)) {
    setWindowTitle(QStringLiteral("Margins"));
    left_->setMaxLength(4);
    top_->setMaxLength(4);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("A = "), left_);
    fields->addRow(QStringLiteral("B = "), top_);
    auto* picture = new QLabel(this);
    picture->setPixmap(marginsPicture());
    auto* row = new QHBoxLayout;
    row->addLayout(fields);
    row->addWidget(picture);
    QDialogButtonBox* buttons = settingsDialogButtons(*this, Command::PrinterMargins);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void MarginsDialog::store(Settings& settings) const {
    if (const auto a = numberField(left_->text().toStdString())) {
        settings.x_margin = *a;
    }
    if (const auto b = numberField(top_->text().toStdString())) {
        settings.y_margin = *b;
    }
}

}  // namespace kestrel
