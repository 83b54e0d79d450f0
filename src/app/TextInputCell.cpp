/*
 * Builds one row of the sign-up form from its section and row: a shrinking label looked up in
 * kLabelKeys, then either a two-button exclusive choice for section 1, row 0, or a line edit whose
 * placeholder, echo mode and input hints depend on where the row sits. inputValue reads whichever
 * control the row has, so callers can treat every row the same way. Sections past 1 or rows past 3
 * make the at() lookups throw std::out_of_range.
 */
#include "app/TextInputCell.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <array>
#include <string_view>

#include "app/AppResources.h"

namespace zv::app {

namespace {

// The label keys by section and row.
constexpr std::array<std::array<std::string_view, 4>, 2> kLabelKeys{{
    {"TEXT_SETTING_ROW_EMAIL", "TEXT_MYPROFILE_NICKNAME", "TITLE_PASSWORD", "TITLE_REPEAT"},
    {"TEXT_MYPROFILE_SEX", "TEXT_SIGN_UP_HEIGHT", "TEXT_SIGN_UP_WEIGHT", ""},
}};

// The two segments' own texts: the choice they stand for, whatever the language.
constexpr std::array<const char*, 2> kSexes{"男", "女"};

}  // namespace

TextInputCell::TextInputCell(const QString& reuseIdentifier, int section, int row, QWidget* parent)
    : QWidget(parent),
      nameLabel_(new ShrinkingLabel(AppResources::text(kLabelKeys.at(section).at(row)), 16, 10, this)) {
    setObjectName(reuseIdentifier);
    setFixedHeight(kRowHeight);
    nameLabel_->setStyleSheet("color: black; background: transparent;");
    nameLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    configureCellForIndexPath(section, row);
}

void TextInputCell::configureCellForIndexPath(int section, int row) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 8, 0);
    layout->setSpacing(8);
    // The label takes stretch 3 against the field's 5, so it gets about three eighths of the free
    // width.
    layout->addWidget(nameLabel_, 3);
    if (section == 1 && row == 0) {
        isSex_ = true;
        sexSegmentedControl_ = new QWidget(this);
        sexSegmentedControl_->setObjectName("sexSegmentedControl");
        sexSegmentedControl_->setAccessibleName(nameLabel_->text());
        auto* segments = new QHBoxLayout(sexSegmentedControl_);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(0);
        for (int i = 0; i < 2; ++i) {
            auto* segment = new QPushButton(AppResources::text(kSexes.at(i)), sexSegmentedControl_);
            segment->setCheckable(true);
            segment->setMinimumWidth(56);
            // The first segment rounds its left corners. The second rounds its right corners and
            // drops its left border, so the two segments share one 1-pixel line between them.
            segment->setStyleSheet(
                QString("QPushButton { font-size: 15px; color: #b3261e; background: white; border: 1px solid #b3261e;"
                        " padding: 4px 10px; %1 }"
                        "QPushButton:checked { color: white; background: #b3261e; }"
                        "QPushButton:focus { text-decoration: underline; }")
                    .arg(i == 0 ? "border-top-left-radius: 5px; border-bottom-left-radius: 5px;"
                                : "border-top-right-radius: 5px; border-bottom-right-radius: 5px; border-left: none;"));
            // Each button's id is its index into kSexes, which selectedSegmentIndex and inputValue
            // rely on.
            sexChoice_.addButton(segment, i);
            segments->addWidget(segment);
        }
        sexChoice_.setExclusive(true);
        // The first segment starts checked and the group is exclusive, so a sex row always has a
        // choice.
        sexChoice_.button(0)->setChecked(true);
        layout->addWidget(sexSegmentedControl_, 0, Qt::AlignLeft);
        layout->addStretch(5);
        setFocusProxy(sexChoice_.button(0));
        return;
    }
    // A null entry means the row gets no placeholder.
    static constexpr std::array<std::array<const char*, 4>, 2> kPlaceholders{{
        {"PLACEHOLDER_EMAIL", "PLACEHOLDER_NAME", nullptr, nullptr},
        {nullptr, "PLACEHOLDER_HEIGHT", "PLACEHOLDER_WEIGHT", nullptr},
    }};
    valueTextField_ = new QLineEdit(this);
    valueTextField_->setFrame(false);
    valueTextField_->setClearButtonEnabled(true);
    valueTextField_->setStyleSheet("QLineEdit { font-weight: bold; font-size: 16px; background: transparent; }");
    valueTextField_->setAccessibleName(nameLabel_->text());
    // The label's mnemonic moves focus to the field.
    nameLabel_->setBuddy(valueTextField_);
    if (const char* placeholder = kPlaceholders.at(section).at(row)) {
        valueTextField_->setPlaceholderText(AppResources::text(placeholder));
    }
    if (section == 0 && row == 0) {
        valueTextField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    } else if (section == 0 && (row == 2 || row == 3)) {
        // Rows 2 and 3 hide what is typed and ask input methods not to learn or predict it.
        valueTextField_->setEchoMode(QLineEdit::Password);
        valueTextField_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhLatinOnly |
                                             Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    } else if (section == 1) {
        // Only a hint to input methods: the field gets no validator, so its text is not checked
        // here.
        valueTextField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    layout->addWidget(valueTextField_, 5);
    setFocusProxy(valueTextField_);
}

// Rows other than the sex row report −1.
int TextInputCell::selectedSegmentIndex() const { return isSex_ ? sexChoice_.checkedId() : -1; }

void TextInputCell::setSelectedSegmentIndex(int index) {
    // An index with no segment leaves the current choice as it is.
    if (QAbstractButton* segment = sexChoice_.button(index)) segment->setChecked(true);
}

QString TextInputCell::inputValue() const {
    // Returns the kSexes string itself, not its translated label, so the value does not change
    // with the interface language. std::max maps −1 to the first choice.
    if (isSex_) return QString::fromUtf8(kSexes.at(static_cast<std::size_t>(std::max(0, selectedSegmentIndex()))));
    return valueTextField_->text();
}

}  // namespace zv::app
