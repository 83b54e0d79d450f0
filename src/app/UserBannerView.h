#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>

#include "app/UserPhotoView.h"

namespace zv::app {

// The head of a profile: the member's photo and name, and an arrow saying that a click
// leads somewhere (hidden when it leads nowhere). A missing photo shows the stand-in.
class UserBannerView final : public QAbstractButton {
    Q_OBJECT
public:
    explicit UserBannerView(QWidget* parent = nullptr);

    UserPhotoView* photoView() const { return photoView_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* accessImvView() const { return accessImvView_; }
    const QPixmap& photoImage() const { return photoView_->userIcon(); }
    void setPhotoImage(const QPixmap& image) { photoView_->setUserIcon(image); }
    void setName(const QString& name);
    bool isHiddenAccess() const { return accessImvView_->isHidden(); }
    void setIsHiddenAccess(bool hidden) { accessImvView_->setHidden(hidden); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UserPhotoView* photoView_;
    QLabel* nameLabel_;
    QLabel* accessImvView_;
};

}  // namespace zv::app
