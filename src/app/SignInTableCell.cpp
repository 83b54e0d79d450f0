/*
 * One 40 px row of the sign-in form: a name that shrinks from 17 px down to 10 px, then a
 * frameless, clearable line edit. The reuse identifier becomes the object name, and the tag is
 * kept so the owner can tell rows apart.
 */
#include "app/SignInTableCell.h"

#include <QHBoxLayout>

namespace zv::app {

SignInTableCell::SignInTableCell(const QString& reuseIdentifier, const QString& name, int tag, QWidget* parent)
    : QWidget(parent), nameLabel_(new ShrinkingLabel(name, 17, 10, this)), textField_(new QLineEdit(this)), tag_(tag) {
    setObjectName(reuseIdentifier);
    setFixedHeight(kRowHeight);
    nameLabel_->setStyleSheet("color: black;");
    nameLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Making the field the buddy means the label's mnemonic moves focus to the field.
    nameLabel_->setBuddy(textField_);
    textField_->setFrame(false);
    textField_->setClearButtonEnabled(true);
    textField_->setStyleSheet("QLineEdit { color: black; background: transparent; font-size: 16px; }");
    textField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    textField_->setAccessibleName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 8, 0);
    layout->setSpacing(8);
    // The 3:5 stretch splits the row's space. At 300 px wide, margins of 20 and spacing of 8 leave
    // 272 px: about 102 px for the name and 170 px for the field.
    layout->addWidget(nameLabel_, 3);
    layout->addWidget(textField_, 5);
}

}  // namespace zv::app
