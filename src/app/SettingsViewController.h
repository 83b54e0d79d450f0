#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace zv::app {

// Tab 7: the installed version, the service address (editable, kept in the settings) and
// when the activity records were last uploaded.
class SettingsViewController final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsViewController(QWidget* parent = nullptr);

    // Reads the address and the upload time afresh.
    void reloadData();
    // Saves the edited address; false, with the reason shown, when it is not a service address.
    bool saveServiceAddress();

    QString versionText() const { return version_->text(); }
    QLineEdit* serviceAddressField() const { return address_; }
    QString statusText() const { return status_->text(); }
    QString lastUploadText() const { return lastUpload_->text(); }

signals:
    // A new address was saved.
    void serviceAddressChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* version_;
    QLineEdit* address_;
    QPushButton* save_;
    QLabel* status_;
    QLabel* lastUpload_;
};

}  // namespace zv::app
