/*
 * An edit screen for a single profile field. The constructor builds one editor, chosen by
 * editType, and fills it from currentValue, which reads the field from the profile's property
 * dictionary. The picker types build one combo box per column from the settings file, and
 * preselect splits the stored number into those columns. saveAction validates the editor, converts
 * its content to the stored form, writes it with setValue and pops the screen. The Save button is
 * handed to the navigation bar on the first show.
 */
#include "app/MeItemEditViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/ZVNavigationController.h"
#include "data/PlistReadWrite.h"
#include "data/ProfileUtil.h"

namespace zv::app {
namespace {

constexpr std::string_view kSettingsFile = "Me.plist";

// The rows of each picker column: the settings file's lists under "MeEdit.<field>", one
// list for the goal types, a list of lists for the digit pickers.
std::vector<std::vector<std::int64_t>> pickerLists(const std::string& field, bool oneColumn) {
    data::PlistReadWrite::GenerationFile(kSettingsFile);
    std::vector<std::vector<std::int64_t>> columns;
    const auto list = data::PlistReadWrite::readFromFile(kSettingsFile, "MeEdit." + field);
    // A missing key or a value that is not an array gives no columns, and so no combo boxes.
    const auto* array = list ? list->as<data::PropertyList::Array>() : nullptr;
    if (!array) return columns;
    // Elements that are not integers are skipped, so a column can be shorter than its list.
    auto numbers = [](const data::PropertyList::Array& elements) {
        std::vector<std::int64_t> values;
        for (const data::PropertyList& element : elements) {
            if (const auto* n = element.as<std::int64_t>()) values.push_back(*n);
        }
        return values;
    };
    // For goal types, the whole array is the one column.
    if (oneColumn) {
        columns.push_back(numbers(*array));
        return columns;
    }
    // For digit pickers, each element that is itself an array becomes a column; other elements are
    // dropped.
    for (const data::PropertyList& column : *array) {
        if (const auto* elements = column.as<data::PropertyList::Array>()) columns.push_back(numbers(*elements));
    }
    return columns;
}

}  // namespace

MeItemEditViewController::MeItemEditViewController(int editType, const QString& nameEditing, std::string editKeyPath,
                                                   data::ZVProfile& profile)
    : editType_(editType),
      keyPathEditing_(std::move(editKeyPath)),
      profile_(profile),
      saveButton_(new QToolButton(this)) {
    setObjectName("MeItemEditViewController");
    setWindowTitle(nameEditing);
    setAutoFillBackground(true);
    saveButton_->hide();  // until the navigation bar shows it
    saveButton_->setText(AppResources::text("TEXT_SAVE"));
    saveButton_->setAccessibleName(AppResources::text("TEXT_SAVE"));
    // Clicking Save runs the same saveAction as Return in the text field; its result is ignored.
    connect(saveButton_, &QToolButton::clicked, this, &MeItemEditViewController::saveAction);

    auto* box = new QWidget(this);
    box->setObjectName("editBox");
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet("#editBox { background: white; border: 1px solid #dcdce0; border-radius: 8px; }"
                       "QLineEdit, QPlainTextEdit, QDateEdit, QComboBox { font-size: 16px; padding: 6px; }");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    // The stored value is read once here and fills whichever editor is built below.
    const data::Value value = currentValue();
    switch (editType_) {
        case kText: {
            textField_ = new QLineEdit(box);
            textField_->setClearButtonEnabled(true);
            textField_->setAccessibleName(nameEditing);
            // The week goal is stored as a number and shown as an integer; other fields are shown
            // as text.
            const QString text = keyPathEditing_ == "weekGoalP" ? QString::number(value.toInt())
                                                                : QString::fromStdString(value.toText());
            // The placeholder text "no name" starts as an empty field.
            textField_->setText(text == "no name" ? QString() : text);
            if (keyPathEditing_ == "weekGoalP") textField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            connect(textField_, &QLineEdit::returnPressed, this, &MeItemEditViewController::saveAction);
            boxLayout->addWidget(textField_);
            break;
        }
        case kSex: {
            segments_ = new QButtonGroup(this);
            auto* row = new QHBoxLayout;
            row->setSpacing(0);
            const char* keys[] = {"TEXT_SEX_MAN", "TEXT_SEX_WOMAN"};
            for (int i = 0; i < 2; ++i) {
                auto* segment = new QPushButton(AppResources::text(keys[i]), box);
                segment->setCheckable(true);
                segment->setMinimumHeight(40);
                segment->setStyleSheet("QPushButton { border: 1px solid #c9362c; color: #c9362c; font-size: 16px; }"
                                       "QPushButton:checked { background: #c9362c; color: white; }"
                                       "QPushButton:focus { border: 2px solid #4a9ae8; }");
                segments_->addButton(segment, i);
                row->addWidget(segment);
            }
            // The stored text is the service's "男" or "女"; anything else starts unchosen.
            const std::string sex = value.toText();
            if (sex == "男") segments_->button(0)->setChecked(true);
            if (sex == "女") segments_->button(1)->setChecked(true);
            boxLayout->addLayout(row);
            break;
        }
        case kDate: {
            datePicker_ = new QDateEdit(box);
            datePicker_->setDisplayFormat("yyyy-MM-dd");
            datePicker_->setCalendarPopup(true);
            // Dates run from 1 January 1900 up to today.
            datePicker_->setDateRange(QDate(1900, 1, 1), QDate::currentDate());
            datePicker_->setAccessibleName(nameEditing);
            const QDate date = QDate::fromString(QString::fromStdString(value.toText()), "yyyy-MM-dd");
            // A missing or unparseable date starts at 1 January 1990.
            datePicker_->setDate(date.isValid() ? date : QDate(1990, 1, 1));
            boxLayout->addWidget(datePicker_);
            break;
        }
        case kLongText:
            textView_ = new QPlainTextEdit(box);
            textView_->setPlainText(QString::fromStdString(value.toText()));
            // Tab moves the focus instead of inserting a tab character.
            textView_->setTabChangesFocus(true);
            textView_->setAccessibleName(nameEditing);
            boxLayout->addWidget(textView_);
            break;
        case kGoalType:
        case kTwoDigits:
        case kThreeDigits:
            buildPicker(box);
            break;
        // An unknown type leaves the box empty, and saveAction refuses it.
        default:
            break;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->addWidget(box);
    // Only the long-text editor may grow into the spare height; every other editor is pushed to
    // the top.
    if (editType_ != kLongText) layout->addStretch(1);
}

data::Value MeItemEditViewController::currentValue() const {
    // A missing key yields a default Value, which the editors show as empty or unset.
    const data::ValueDictionary fields = profile_.properties_aps();
    const auto it = fields.find(keyPathEditing_);
    return it == fields.end() ? data::Value() : it->second;
}

void MeItemEditViewController::buildPicker(QWidget* box) {
    auto* row = new QHBoxLayout;
    const bool goalType = editType_ == kGoalType;
    const auto lists = pickerLists(keyPathEditing_, goalType);
    for (std::size_t c = 0; c < lists.size(); ++c) {
        auto* column = new QComboBox(box);
        // Columns are numbered from 1 in their accessible names.
        column->setAccessibleName(windowTitle() + " " + QString::number(c + 1));
        for (const std::int64_t element : lists[c]) {
            QString label = QString::number(element);
            if (goalType) label = QString::fromStdString(data::ProfileUtil::getWeekGoalKind(element));
            // Leading zeros stay blank.
            if (!goalType && c == 0 && element == 0) label.clear();
            // The item keeps its number as data, so preselect finds rows with findData and
            // saveAction reads currentData.
            column->addItem(label, QVariant::fromValue<qlonglong>(element));
        }
        columns_.push_back(column);
        row->addWidget(column, 1);
    }
    if (!goalType) {
        // Weight gets the weight unit; every other digit field gets centimetres.
        auto* unit = new QLabel(AppResources::text(keyPathEditing_ == "weightP" ? "TEXT_WEIGHT_UNIT" : "TEXT_CM_UNIT"), box);
        row->addWidget(unit);
    }
    // The box must already have the vertical layout created in the constructor.
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    // Runs only after every column is filled, since it matches against the items.
    preselect();
}

void MeItemEditViewController::preselect() {
    // Every column starts unselected, so a value that fails to match leaves none chosen.
    for (QComboBox* column : columns_) column->setCurrentIndex(-1);
    const std::int64_t value = currentValue().toInt();
    if (value < 0) return;
    std::vector<std::int64_t> digits;
    if (editType_ == kGoalType) {
        // Goal types use only the last decimal digit, e.g. 13 is looked up as 3.
        digits = {value % 10};
    } else {
        // Each column takes the digit of its place; the first takes whatever is left, so a
        // 150 cm step is row 15 of the tens.
        std::int64_t rest = value;
        // For 172 in three columns: 2 is taken, then 7, and 1 is left for the first, giving [1, 7,
        // 2]; in two columns it gives [17, 2].
        for (std::size_t c = columns_.size(); c > 1; --c) {
            digits.insert(digits.begin(), rest % 10);
            rest /= 10;
        }
        digits.insert(digits.begin(), rest);
    }
    // If the digit count does not match the columns, nothing is selected.
    if (digits.size() != columns_.size()) return;
    std::vector<int> rows;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const int row = columns_[c]->findData(QVariant::fromValue<qlonglong>(digits[c]));
        if (row < 0) return;  // a value the picker cannot show: nothing is preselected
        rows.push_back(row);
    }
    // Selections are applied only once every column has found its row.
    for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c]->setCurrentIndex(rows[c]);
}

void MeItemEditViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The bar items are set at most once, on the first show that finds a navigation controller.
    if (ZVNavigationController* stack = ZVNavigationController::of(this); stack && !barItemsSet_) {
        barItemsSet_ = true;
        stack->setBarItems(this, nullptr, saveButton_);
    }
    // Focus goes to whichever editor was built.
    if (textField_) textField_->setFocus();
    if (textView_) textView_->setFocus();
    if (datePicker_) datePicker_->setFocus();
    // The checked segment gets the focus, or the first one when none is checked.
    if (segments_) segments_->button(std::max(segments_->checkedId(), 0))->setFocus();
    if (!columns_.empty()) columns_.front()->setFocus();
}

void MeItemEditViewController::refuse(const char* key) {
    // The message box is 280 × 70 px, centred across the width and a third of the way down.
    PromptView::promtViewInstance().showInView(AppResources::text(key), this,
                                               QRect(width() / 2 - 140, height() / 3, 280, 70));
}

bool MeItemEditViewController::saveAction() {
    data::Value written;
    switch (editType_) {
        case kText:
            if (keyPathEditing_ == "weekGoalP") {
                bool ok = false;
                // Surrounding spaces are trimmed; anything unparsable, infinite or below 1 is
                // refused, e.g. "0.5".
                const double goal = textField_->text().trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(goal) || goal < 1) {
                    refuse("EDIT_GOAL_NOT_POSITIVE");
                    return false;
                }
                // Fractions are truncated, e.g. 12.7 is stored as 12.
                written = static_cast<std::int64_t>(goal);
            } else {
                written = textField_->text().toStdString();
            }
            break;
        case kSex:
            if (segments_->checkedId() < 0) {
                refuse("EDIT_PICK_A_VALUE");
                return false;
            }
            written = segments_->checkedId() == 0 ? "男" : "女";
            break;
        case kDate:
            // Written in the same format the constructor parses.
            written = datePicker_->date().toString("yyyy-MM-dd").toStdString();
            break;
        case kLongText:
            written = textView_->toPlainText().toStdString();
            break;
        case kGoalType:
        case kTwoDigits:
        case kThreeDigits: {
            std::int64_t number = 0;
            for (QComboBox* column : columns_) {
                if (column->currentIndex() < 0) {
                    refuse("EDIT_PICK_A_VALUE");
                    return false;
                }
                // Columns combine as decimal places, e.g. [1, 7, 2] gives 172 and [17, 2] also
                // gives 172, since the first column may hold several digits.
                number = number * 10 + column->currentData().toLongLong();
            }
            // With no columns nothing is saved, no message appears and the screen stays.
            if (columns_.empty()) return false;
            if (editType_ == kGoalType) {
                // For goal types, the selected row's index is stored rather than the item's
                // number.
                number = columns_.front()->currentIndex();
                if (number != profile_.goal_type) {
                    // Changing the goal type resets the week goal to the type's default, or keeps
                    // the old goal when there is none.
                    profile_.weekGoalP = data::ProfileUtil::getWeekGoal(number).value_or(profile_.weekGoalP);
                }
            }
            written = number;
            break;
        }
        default:
            return false;
    }
    // Every accepted edit is written under the field's key, and then the screen is popped.
    profile_.setValue(keyPathEditing_, written);
    if (ZVNavigationController* stack = ZVNavigationController::of(this)) stack->popViewController();
    return true;
}

}  // namespace zv::app
