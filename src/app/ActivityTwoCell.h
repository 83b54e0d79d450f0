#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace zv::app {

// A quantity row of the workouts list: icon, title, a line of detail and the value at the
// right. The selected row, the one the top row shows, is drawn highlighted with white text.
class ActivityTwoCell final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;

    explicit ActivityTwoCell(QWidget* parent = nullptr);

    void setContent(const QIcon& icon, const QString& title, const QString& details);
    void setValue(const QString& value);

    QString titleText() const { return title_; }
    QString detailsText() const { return details_; }
    QString valueText() const { return value_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon imv_;
    QString title_;
    QString details_;
    QString value_;
};

}  // namespace zv::app
