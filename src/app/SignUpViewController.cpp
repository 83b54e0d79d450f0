/*
 * Runs the registration form. Four required fields and three optional ones sit in two rounded
 * groups inside a scroll area, in a column at most 460 px wide. Submitting first runs
 * firstFailingCheck(), whose non-zero code picks an alert, and then sends registrationPairs()
 * through adapter_. An answer with status 1 emits signUpDidSucceed with the trimmed e-mail and
 * password and then dismissed. Back and Esc cancel the request and emit dismissed. The back and
 * submit buttons are not added to this widget's layout, so the owner places them.
 */
#include "app/SignUpViewController.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

#include "app/AppResources.h"
#include "app/ErrorDetail.h"
#include "platform/Alerts.h"

namespace zv::app {

namespace {

// Spaces and tabs off both ends; other white space is the user's text.
QString trimmed(const QString& text) {
    // Only spaces and tabs are stripped: "  a b\t" becomes "a b", while a newline at the start is
    // kept. An all-blank string gives an empty result.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

// The text as a plain number, written back the way numbers travel; nothing for any other text.
std::optional<std::string> plainNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Non-finite results are turned away, so they are never sent as a height or a weight.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Up to 12 significant digits, written in the shortest form.
    return QString::number(value, 'g', 12).toStdString();
}

QLabel* sectionHeader(std::string_view key, QWidget* parent) {
    auto* header = new QLabel(AppResources::text(key), parent);
    header->setTextFormat(Qt::PlainText);
    header->setStyleSheet("color: #4c566a; font-weight: bold; font-size: 14px; background: transparent;"
                          " margin: 14px 0 6px 10px;");
    return header;
}

// Rows as one white rounded group with hairlines between them.
QWidget* section(const std::vector<TextInputCell*>& rows, QWidget* parent) {
    auto* group = new QWidget(parent);
    group->setObjectName("SignUpSection");
    group->setAttribute(Qt::WA_StyledBackground);
    group->setStyleSheet("#SignUpSection { background: white; border: 1px solid #c8ccd2; border-radius: 8px; }"
                         "#SignUpSeparator { background: #dcdfe4; }");
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // A separator goes before every row but the first, so four rows get three hairlines.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* separator = new QWidget(group);
            separator->setObjectName("SignUpSeparator");
            separator->setAttribute(Qt::WA_StyledBackground);
            separator->setFixedHeight(1);
            layout->addWidget(separator);
        }
        // The cells were created as children of the screen and are reparented into the group that
        // now draws them.
        rows[i]->setParent(group);
        layout->addWidget(rows[i]);
    }
    return group;
}

}  // namespace

SignUpViewController::SignUpViewController(QWidget* parent)
    : QWidget(parent),
      backButton_(new QToolButton(this)),
      submitButton_(new QPushButton(AppResources::text("TITLE_SIGN_SUBMIT"), this)),
      emailCell_(new TextInputCell("cell1", 0, 0, this)),
      nameCell_(new TextInputCell("cell2", 0, 1, this)),
      passwordCell_(new TextInputCell("cell3", 0, 2, this)),
      repeatPasswordCell_(new TextInputCell("cell4", 0, 3, this)),
      sexCell_(new TextInputCell("cell5", 1, 0, this)),
      heightCell_(new TextInputCell("cell6", 1, 1, this)),
      weightCell_(new TextInputCell("cell7", 1, 2, this)),
      adapter_(std::make_unique<webclient::ZVAPIAdapter>()) {
    setObjectName("SignUpViewController");
    setWindowTitle(AppResources::text("TITLE_SIGN_UP"));
    adapter_->setApiRequestDelegate(this);

    backButton_->setIcon(AppResources::icon("back"));
    backButton_->setIconSize(QSize(20, 20));
    backButton_->setText(AppResources::text("NAV_BACK"));
    backButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backButton_->setAccessibleName(AppResources::text("NAV_BACK"));
    backButton_->setFocusPolicy(Qt::TabFocus);
    connect(backButton_, &QToolButton::clicked, this, &SignUpViewController::cancelSignUp);
    submitButton_->setStyleSheet(
        "QPushButton { color: white; font-size: 15px; border: 1px solid rgba(255, 255, 255, 150);"
        " border-radius: 4px; padding: 3px 10px; background: rgba(0, 0, 0, 30); }"
        "QPushButton:pressed { background: rgba(0, 0, 0, 60); }");
    submitButton_->setFocusPolicy(Qt::TabFocus);
    connect(submitButton_, &QPushButton::clicked, this, &SignUpViewController::submitToSignUp);

    // Enter moves down the form; on its last field it submits.
    const std::vector<TextInputCell*> textRows{emailCell_, nameCell_, passwordCell_, repeatPasswordCell_,
                                               heightCell_, weightCell_};
    // sexCell_ is not in this chain and is reached by Tab. Enter on the weight field submits.
    for (std::size_t i = 0; i < textRows.size(); ++i) {
        QLineEdit* field = textRows[i]->valueTextField();
        if (i + 1 < textRows.size()) {
            QWidget* next = textRows[i + 1]->valueTextField();
            // The lambda's context is the next field, so the connection goes away with that field.
            connect(field, &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        } else {
            connect(field, &QLineEdit::returnPressed, this, &SignUpViewController::submitToSignUp);
        }
    }

    // The content and the page start without a parent; the layouts and setWidget() parent them,
    // and the scroll area owns the page.
    auto* content = new QWidget();
    content->setObjectName("SignUpContent");
    content->setMaximumWidth(460);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(sectionHeader("TITLE_MUST", content));
    contentLayout->addWidget(section({emailCell_, nameCell_, passwordCell_, repeatPasswordCell_}, content));
    contentLayout->addWidget(sectionHeader("TITLE_OPTION", content));
    contentLayout->addWidget(section({sexCell_, heightCell_, weightCell_}, content));
    contentLayout->addStretch(1);

    auto* page = new QWidget();
    page->setObjectName("SignUpPage");
    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(16, 4, 16, 16);
    centred->addStretch(1);
    centred->addWidget(content, 100);
    centred->addStretch(1);
    auto* scroll = new QScrollArea(this);
    // The page follows the viewport, and with the horizontal bar off only vertical scrolling
    // remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->setStyleSheet("QScrollArea, #SignUpPage { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 #eef0f3, stop:1 #d9dde3); }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    setTabOrder(emailCell_->valueTextField(), nameCell_->valueTextField());
    setTabOrder(nameCell_->valueTextField(), passwordCell_->valueTextField());
    setTabOrder(passwordCell_->valueTextField(), repeatPasswordCell_->valueTextField());
    setTabOrder(repeatPasswordCell_->valueTextField(), sexCell_);
    setTabOrder(sexCell_, heightCell_->valueTextField());
    setTabOrder(heightCell_->valueTextField(), weightCell_->valueTextField());
    // Focusing the form puts the caret in the e-mail field.
    setFocusProxy(emailCell_->valueTextField());
    // Esc does the same as the back button while focus is within the form.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &SignUpViewController::cancelSignUp,
                                 Qt::WidgetWithChildrenShortcut);
    (void)escape;
}

SignUpViewController::~SignUpViewController() { adapter_->cancelRequest(); }

void SignUpViewController::cancelSignUp() {
    // Any running request is stopped before dismissal, so no answer arrives after the form closes.
    adapter_->cancelRequest();
    emit dismissed();
}

// Returns 0 when all checks pass. Otherwise it returns the first failure in this order: empty
// e-mail 1, bad format 2, empty name 5, empty password 3, mismatch 4.
int SignUpViewController::firstFailingCheck() const {
    const QString email = trimmed(emailCell_->inputValue());
    if (email.isEmpty()) return 1;
    // The service's own rule: any domain, not only ".com" ones (which would turn away every
    // ".org", ".de" or ".cn" address).
    static const QRegularExpression address(
        QRegularExpression::anchoredPattern(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})"));
    if (!address.match(email).hasMatch()) return 2;
    if (trimmed(nameCell_->inputValue()).isEmpty()) return 5;
    const QString password = trimmed(passwordCell_->inputValue());
    if (password.isEmpty()) return 3;
    // Both passwords are trimmed, so " pw" and "pw " count as equal.
    if (trimmed(repeatPasswordCell_->inputValue()) != password) return 4;
    return 0;
}

webclient::ParameterDictionary SignUpViewController::registrationPairs() const {
    webclient::ParameterDictionary pairs{
        {"email", trimmed(emailCell_->inputValue()).toStdString()},
        {"password", trimmed(passwordCell_->inputValue()).toStdString()},
        {"name", trimmed(nameCell_->inputValue()).toStdString()},
        {"sex", std::to_string(sexCell_->selectedSegmentIndex() + 1)},
    };
    // Height and weight are sent only when they parse as finite numbers; anything else is left
    // out, not refused.
    if (auto height = plainNumber(trimmed(heightCell_->inputValue()))) pairs.set("height", *height);
    if (auto weight = plainNumber(trimmed(weightCell_->inputValue()))) pairs.set("weight", *weight);
    return pairs;
}

void SignUpViewController::submitToSignUp() {
    if (const int code = firstFailingCheck()) {
        errorInfoAlert(code);
        return;
    }
    adapter_->zvAPIRegisterAccountOnZeelvanNet(registrationPairs());
}

void SignUpViewController::errorInfoAlert(int code) {
    static constexpr const char* kMessages[] = {"邮箱地址必填", "邮箱格式不对", "密码必填",
                                                "密码不一致",   "用户名必填",   "注册失败"};
    // Codes 1 to 6 index the table; any other code gets the generic incomplete-form message. Code
    // 6 is used for transport errors.
    const char* message = code >= 1 && code <= 6 ? kMessages[code - 1] : "注册信息不完整";
    platform::AlertPresenter::current().showAlert(
        {"", AppResources::text(message).toStdString(), {AppResources::text("确认").toStdString()}});
}

void SignUpViewController::zvAPIRequestDidFinish(const std::string& data) {
    // Registered only when the service says so; any other answer is a refusal.
    if (adapter_->requestStatus() != 1) {
        // The marker differs from the sign-in screen's; without a detail the registration-failure
        // message is shown.
        const std::optional<std::string> detail = errorDetail(data, "\">");
        platform::AlertPresenter::current().showAlert(
            {"", detail ? *detail : AppResources::text("注册失败").toStdString(),
             {AppResources::text("确认").toStdString()}});
        return;
    }
    // This is emitted before cancelSignUp(), so the receiver holds the credentials before
    // dismissed arrives.
    emit signUpDidSucceed(trimmed(emailCell_->inputValue()), trimmed(passwordCell_->inputValue()));
    cancelSignUp();
}

void SignUpViewController::zvAPIRequestrequestWithError(const platform::HttpError&) { errorInfoAlert(6); }

}  // namespace zv::app
