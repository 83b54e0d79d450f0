#pragma once

#include <QLineEdit>
#include <QWidget>

#include "app/ShrinkingLabel.h"

namespace zv::app {

// A row of the sign-in form: a bold name on the left and a borderless text field with a
// clear button, on white.
class SignInTableCell final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;

    SignInTableCell(const QString& reuseIdentifier, const QString& name, int tag, QWidget* parent = nullptr);

    ShrinkingLabel* nameLabel() const { return nameLabel_; }
    QLineEdit* textField() const { return textField_; }
    int tag() const { return tag_; }

private:
    ShrinkingLabel* nameLabel_;
    QLineEdit* textField_;
    int tag_;
};

}  // namespace zv::app
