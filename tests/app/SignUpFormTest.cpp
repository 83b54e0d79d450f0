/*
 * Tests the sign-up form on its own, without the app shell. It covers which check fails first for
 * given field texts, the message each failure code shows, the pairs built for registration, and
 * keyboard navigation. Alerts go to a recording presenter installed for each test, and message
 * boxes still open are closed when a test ends. A last test covers errorDetail, which pulls the
 * reason text out of a refusal answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "app/AppResources.h"
#include "app/ErrorDetail.h"
#include "app/QtAlertPresenter.h"
#include "app/SignUpViewController.h"
#include "platform/Alerts.h"

namespace zv::app {
namespace {

class SignUpFormTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so alerts_ exists before scope_ installs it and the
    // form is made after both.
    SignUpFormTest() : scope_(alerts_) {}
    ~SignUpFormTest() override {
        // Closing any message box still on screen keeps an alert from one test from showing up in
        // the next.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) box->close();
        }
    }

    void fill(const QString& email, const QString& name, const QString& password, const QString& repeat) {
        form_.emailCell()->valueTextField()->setText(email);
        form_.nameCell()->valueTextField()->setText(name);
        form_.passwordCell()->valueTextField()->setText(password);
        form_.repeatPasswordCell()->valueTextField()->setText(repeat);
    }

    QtAlertPresenter alerts_;
    platform::ScopedAlertPresenter scope_;
    SignUpViewController form_;
};

TEST_F(SignUpFormTest, ChecksRunInOrderOnTrimmedTexts) {
    struct Case {
        const char *email, *name, *password, *repeat;
        int code;
    } cases[] = {
        {" \t ", "", "", "", 1},
        {"amy@example.com", "amy", "secret1", "secret1", 0},
        {"  amy@example.com\t", "amy", "secret1", "secret1", 0},
        {"amy@.com", "amy", "secret1", "secret1", 2},
        {"amy.example.com", "amy", "secret1", "secret1", 2},
        {"amy@example.org", "amy", "secret1", "secret1", 0},
        {"amy@example", "amy", "secret1", "secret1", 2},
        {"amy@exa mple.com", "amy", "secret1", "secret1", 2},
        {"amy@example.com", " ", "", "", 5},  // the name is missing before the password
        {"amy@example.com", "amy", "\t", "", 3},
        {"amy@example.com", "amy", "secret1", "secret2", 4},
        {"amy@example.com", "amy", " secret1", "secret1\t", 0},
    };
    // Codes follow the order of checks, not their numbers. An empty email gives 1 before anything
    // else, and a missing name gives 5 before the empty password's 3. Passwords are compared after
    // trimming, so the last case passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "|" + c.name + "|" + c.password + "|" + c.repeat);
        fill(c.email, c.name, c.password, c.repeat);
        EXPECT_EQ(form_.firstFailingCheck(), c.code);
    }
}

TEST_F(SignUpFormTest, AFailedCheckSaysWhichAndSendsNothing) {
    // Only the name is empty, so the single alert is the one for code 5, with no title and one
    // confirm button.
    fill("amy@example.com", "", "secret1", "secret1");
    form_.submitToSignUp();
    ASSERT_EQ(alerts_.shown().size(), 1u);
    EXPECT_TRUE(alerts_.shown().front().title.empty());
    EXPECT_EQ(alerts_.shown().front().message, AppResources::text("用户名必填").toStdString());
    EXPECT_EQ(alerts_.shown().front().buttons, std::vector<std::string>{AppResources::text("确认").toStdString()});

    // Codes 0 and 7 share one message key, and every other code has its own.
    const std::pair<int, const char*> messages[] = {{1, "邮箱地址必填"}, {2, "邮箱格式不对"}, {3, "密码必填"},
                                                    {4, "密码不一致"},   {5, "用户名必填"},   {6, "注册失败"},
                                                    {7, "注册信息不完整"}, {0, "注册信息不完整"}};
    for (const auto& [code, key] : messages) {
        form_.errorInfoAlert(code);
        EXPECT_EQ(alerts_.shown().back().message, AppResources::text(key).toStdString()) << code;
    }
}

TEST_F(SignUpFormTest, PairsCarryTrimmedTextsTheChosenSexAndOnlyNumbersForHeightAndWeight) {
    fill(" amy@example.com ", "\tamy ", " secret1", "secret1");
    form_.heightCell()->valueTextField()->setText(" 172.5 ");
    form_.weightCell()->valueTextField()->setText("sixty");
    // Sex starts at segment 0. Its input value is the segment's label, while the pairs carry a
    // number: segment 1 is sent as 2.
    EXPECT_EQ(form_.sexCell()->selectedSegmentIndex(), 0);
    EXPECT_EQ(form_.sexCell()->inputValue(), "男");
    form_.sexCell()->setSelectedSegmentIndex(1);
    EXPECT_EQ(form_.sexCell()->inputValue(), "女");

    // Weight holds no number, so no weight pair is sent; the trimmed height keeps its decimal. The
    // comparison also fixes the order of the entries.
    const webclient::ParameterDictionary pairs = form_.registrationPairs();
    const std::vector<webclient::ParameterDictionary::Entry> expected{
        {"email", "amy@example.com"}, {"password", "secret1"}, {"name", "amy"}, {"sex", "2"}, {"height", "172.5"}};
    EXPECT_EQ(pairs.entries(), expected);
}

TEST_F(SignUpFormTest, EnterWalksDownTheFormAndEscapeClosesIt) {
    form_.resize(360, 600);
    form_.show();
    QApplication::setActiveWindow(&form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    bool dismissed = false;
    QObject::connect(&form_, &SignUpViewController::dismissed, [&] { dismissed = true; });

    form_.emailCell()->valueTextField()->setFocus();
    // Return in a field moves focus to the next field.
    QTest::keyClick(form_.emailCell()->valueTextField(), Qt::Key_Return);
    EXPECT_TRUE(form_.nameCell()->valueTextField()->hasFocus());
    // Enter in the last field submits: the empty form is refused.
    QTest::keyClick(form_.weightCell()->valueTextField(), Qt::Key_Return);
    ASSERT_EQ(alerts_.shown().size(), 1u);
    EXPECT_EQ(alerts_.shown().front().message, AppResources::text("邮箱地址必填").toStdString());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) box->close();
    }
    // Neither the refused submit nor closing its alert dismisses the form; Escape in a field does.
    EXPECT_FALSE(dismissed);
    QTest::keyClick(form_.nameCell()->valueTextField(), Qt::Key_Escape);
    EXPECT_TRUE(dismissed);
}

// errorDetail cuts the reason off at the given end mark. A mark that includes the closing tag
// keeps an inner quote, while the shorter mark still works on a plain reason.
TEST(ErrorDetailTest, CutsTheReasonBetweenTheMarks) {
    const std::string refusal = R"(<rsp stat="fail"><err code="2" detail="wrong user name or password"></err></rsp>)";
    EXPECT_EQ(errorDetail(refusal, "\"></err>"), "wrong user name or password");
    EXPECT_EQ(errorDetail(refusal, "\">"), "wrong user name or password");
    EXPECT_EQ(errorDetail(R"(<err code="2" detail="a"b"></err>)", "\"></err>"), "a\"b");
    // A missing detail, an answer cut off before its end mark, an empty detail, escaped bytes and
    // an empty answer all yield no reason.
    for (const std::string& answer : {std::string(R"(<rsp stat="fail"><err code="2"></err></rsp>)"),
                                     std::string(R"(<err code="2" detail="cut off)"),
                                     std::string(R"(<err code="2" detail=""></err>)"),
                                     std::string("<err detail=\"\xff\xfe\"></err>"), std::string()}) {
        EXPECT_EQ(errorDetail(answer, "\"></err>"), std::nullopt) << answer;
    }
}

}  // namespace
}  // namespace zv::app
