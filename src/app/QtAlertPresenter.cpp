#include "app/QtAlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace zv::app {

void QtAlertPresenter::showAlert(const platform::Alert& alert) {
    shown_.push_back(alert);
    auto* box = new QMessageBox(window_);  // deleted by Qt on close (WA_DeleteOnClose)
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QString::fromStdString(alert.title));
    // Plain text only: alert texts may carry the service's words.
    box->setText(QString::fromStdString(alert.title.empty() ? alert.message : alert.title + "\n\n" + alert.message));
    // In the alert's order: the box lays its buttons out by role, not as they were added.
    QList<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        QPushButton* button = box->addButton(QString::fromStdString(alert.buttons[i]),
                                             i == 0 ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (i == 0) box->setEscapeButton(button);
        buttons.append(button);
    }
    if (alert.buttons.empty()) box->addButton(QMessageBox::Ok);
    if (alert.clicked) {
        QObject::connect(box, &QMessageBox::buttonClicked, box,
                         [buttons, clicked = alert.clicked](QAbstractButton* button) {
                             const qsizetype index = buttons.indexOf(button);
                             if (index >= 0) clicked(static_cast<std::size_t>(index));
                         });
    }
    box->setWindowModality(window_ ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

}  // namespace zv::app
