#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "data/ZVProfile.h"

namespace zv::app {

// Edits one field of a profile with the control that suits it and writes the value into
// that profile on save; nothing goes to the service from here. Pickers take their rows
// from the settings file and preselect only rows that exist. A weekly goal that is not a
// positive number, or a picker left without a choice, is refused: the editor stays open
// and the old value stays.
class MeItemEditViewController final : public QWidget {
    Q_OBJECT
public:
    enum EditType { kText = 1, kSex = 2, kDate = 3, kLongText = 4, kGoalType = 5, kTwoDigits = 6, kThreeDigits = 7 };

    // `profile` outlives the editor: it is the list's copy under it on the stack.
    MeItemEditViewController(int editType, const QString& nameEditing, std::string editKeyPath,
                             data::ZVProfile& profile);

    int editType() const { return editType_; }
    const std::string& keyPathEditing() const { return keyPathEditing_; }
    QToolButton* saveButton() const { return saveButton_; }
    QLineEdit* textField() const { return textField_; }
    QButtonGroup* segments() const { return segments_; }
    QDateEdit* datePicker() const { return datePicker_; }
    QPlainTextEdit* textView() const { return textView_; }
    const std::vector<QComboBox*>& pickerColumns() const { return columns_; }

    // Writes the value and leaves; false, staying, when the value is refused.
    bool saveAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPicker(QWidget* box);
    void preselect();
    void refuse(const char* key);
    data::Value currentValue() const;

    int editType_;
    std::string keyPathEditing_;
    data::ZVProfile& profile_;
    QToolButton* saveButton_;
    QLineEdit* textField_ = nullptr;
    QButtonGroup* segments_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    std::vector<QComboBox*> columns_;
    bool barItemsSet_ = false;
};

}  // namespace zv::app
