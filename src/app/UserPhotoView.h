#pragma once

#include <QPixmap>
#include <QWidget>

namespace zv::app {

// A member's photo, filling its bounds with rounded corners, or the stand-in picture while
// there is none. Redraws whenever the photo changes.
class UserPhotoView final : public QWidget {
    Q_OBJECT
public:
    explicit UserPhotoView(QWidget* parent = nullptr);

    const QPixmap& userIcon() const { return userIcon_; }
    void setUserIcon(const QPixmap& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap userIcon_;
};

}  // namespace zv::app
