/*
 * Builds the settings tab: the installed version, an editable service address with a save button
 * and a status line, and the time of the last upload. The constructor lays these out in a centred
 * column and fills them through reloadData(). showEvent() calls reloadData() again, so each
 * showing replaces any unsaved address text and refreshes the upload time. A save goes through
 * ServiceAddress::setBaseAddress(). On success the field is rewritten from baseAddress() and
 * serviceAddressChanged() is emitted; on failure only the status line changes.
 */
#include "app/SettingsViewController.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/AppResources.h"
#include "app/VersionOffer.h"
#include "data/ZVAccount.h"
#include "webclient/ServiceAddress.h"

namespace zv::app {

namespace {

// A bold caption for a form row, with its text looked up by key; the 10 px top margin separates
// one row from the one above it.
QLabel* rowLabel(std::string_view key, QWidget* parent) {
    auto* label = new QLabel(AppResources::text(key), parent);
    label->setStyleSheet("font-weight: bold; margin: 10px 0 0 0;");
    return label;
}

// A grey value label. Plain text format shows a value that contains markup literally, and mouse
// selection lets the user copy it.
QLabel* detailLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet("color: #555;");
    return label;
}

}  // namespace

SettingsViewController::SettingsViewController(QWidget* parent)
    : QWidget(parent),
      version_(detailLabel(this)),
      address_(new QLineEdit(this)),
      save_(new QPushButton(AppResources::text("SETTING_SAVE"), this)),
      status_(detailLabel(this)),
      lastUpload_(detailLabel(this)) {
    setObjectName("SettingsViewController");
    setWindowTitle(AppResources::text("NAV_TITLE_SETTING"));
    version_->setText(QString::fromStdString(VersionOffer::CFBundleVersion()));
    // The default address shows only while the field is empty; it is never written into the
    // field's text.
    address_->setPlaceholderText(QString::fromLatin1(webclient::ServiceAddress::kDefault));
    address_->setClearButtonEnabled(true);
    address_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    address_->setAccessibleName(AppResources::text("SETTING_SERVICE_ADDRESS"));
    save_->setAutoDefault(true);
    // Enter in the field and a click on the button both reach the same save, so each path shows
    // the same status.
    connect(address_, &QLineEdit::returnPressed, this, &SettingsViewController::saveServiceAddress);
    connect(save_, &QPushButton::clicked, this, &SettingsViewController::saveServiceAddress);
    // textEdited fires only for user edits, not for setText(). The saved address that
    // saveServiceAddress() writes back therefore does not wipe the "saved" status it has just set.
    connect(address_, &QLineEdit::textEdited, status_, &QLabel::clear);

    auto* addressRow = new QHBoxLayout();
    addressRow->addWidget(address_, 1);
    addressRow->addWidget(save_);

    auto* form = new QFormLayout();
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);  // labels above: fits from 320 px up
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(6);
    // The status row has no caption, so it spans the whole width between the address row and the
    // upload row.
    form->addRow(rowLabel("VERSIONKEY", this), version_);
    form->addRow(rowLabel("SETTING_SERVICE_ADDRESS", this), addressRow);
    form->addRow(status_);
    form->addRow(rowLabel("SETTING_LAST_UPLOAD", this), lastUpload_);

    // A readable column on a wide window.
    auto* column = new QWidget(this);
    // With the column capped at 640 px, the two stretches share the rest equally. In a 1000 px
    // window the margins leave 968 px, so each side gets 164 px.
    column->setMaximumWidth(640);
    column->setLayout(form);
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(column, 100);
    centred->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->addLayout(centred);
    // The trailing stretch takes spare height, which keeps the form at the top instead of
    // spreading its rows.
    layout->addStretch(1);
    reloadData();
}

void SettingsViewController::reloadData() {
    // Overwrites whatever is in the field with the address now in effect, so unsaved edits are
    // lost.
    address_->setText(QString::fromStdString(webclient::ServiceAddress::baseAddress()));
    const data::ZVAccount* account = data::zvCurrentAccount();
    // With no account, or an account without an e-mail, no date is shown, even if one is held.
    if (!account || account->profile().email.empty()) {
        lastUpload_->setText(AppResources::text("SETTING_NEVER_UPLOADED"));
        return;
    }
    // The time point's tick count goes to fromMSecsSinceEpoch() as milliseconds, and the default
    // locale's short format renders it.
    const auto milliseconds = account->profile().sport_upload_date.time_since_epoch().count();
    lastUpload_->setText(QLocale().toString(QDateTime::fromMSecsSinceEpoch(milliseconds), QLocale::ShortFormat));
}

bool SettingsViewController::saveServiceAddress() {
    // Surrounding spaces are trimmed before validation, so " host " is judged as "host".
    const std::string address = address_->text().trimmed().toStdString();
    if (!webclient::ServiceAddress::setBaseAddress(address)) {
        status_->setText(AppResources::text("SETTING_SERVICE_ADDRESS_INVALID"));
        return false;
    }
    // The field is refilled from baseAddress() so that it shows what is now in effect rather than
    // the raw typed text.
    address_->setText(QString::fromStdString(webclient::ServiceAddress::baseAddress()));
    status_->setText(AppResources::text("SETTING_SERVICE_ADDRESS_SAVED"));
    emit serviceAddressChanged();
    return true;
}

void SettingsViewController::showEvent(QShowEvent* event) {
    // The data is reloaded before the base handling, so the widget is filled when it first paints.
    reloadData();
    QWidget::showEvent(event);
}

}  // namespace zv::app
