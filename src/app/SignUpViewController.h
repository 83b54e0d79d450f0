#pragma once

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "app/TextInputCell.h"
#include "webclient/ParameterDictionary.h"
#include "webclient/ZVAPIAdapter.h"

namespace zv::app {

// The registration form, shown over the sign-in screen: e-mail, name, password twice, and
// optionally sex, height and weight. A registration the service confirms hands e-mail and
// password to the sign-in screen, in memory, and closes the form.
class SignUpViewController final : public QWidget, private webclient::ZVAPIRequestDelegate {
    Q_OBJECT
public:
    explicit SignUpViewController(QWidget* parent = nullptr);
    ~SignUpViewController() override;

    // The bar items, for the navigation stack.
    QToolButton* backButton() const { return backButton_; }
    QPushButton* submitButton() const { return submitButton_; }

    TextInputCell* emailCell() const { return emailCell_; }
    TextInputCell* nameCell() const { return nameCell_; }
    TextInputCell* passwordCell() const { return passwordCell_; }
    TextInputCell* repeatPasswordCell() const { return repeatPasswordCell_; }
    TextInputCell* sexCell() const { return sexCell_; }
    TextInputCell* heightCell() const { return heightCell_; }
    TextInputCell* weightCell() const { return weightCell_; }

    void cancelSignUp();
    void submitToSignUp();
    void errorInfoAlert(int code);
    // The code of the first check the form fails, in the order they are made; 0 when it
    // passes them all.
    int firstFailingCheck() const;
    // What the service is sent for the form as it is filled in.
    webclient::ParameterDictionary registrationPairs() const;

signals:
    // The service registered the member: the trimmed e-mail and password.
    void signUpDidSucceed(const QString& email, const QString& password);
    // The form is to close.
    void dismissed();

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;

    QToolButton* backButton_;
    QPushButton* submitButton_;
    TextInputCell* emailCell_;
    TextInputCell* nameCell_;
    TextInputCell* passwordCell_;
    TextInputCell* repeatPasswordCell_;
    TextInputCell* sexCell_;
    TextInputCell* heightCell_;
    TextInputCell* weightCell_;
    std::unique_ptr<webclient::ZVAPIAdapter> adapter_;
};

}  // namespace zv::app
