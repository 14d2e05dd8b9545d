#include "ui/UserListHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

TUserListHeader::TUserListHeader(int _First, int _Last, QWidget* _Parent)
    : QHeaderView(Qt::Horizontal, _Parent), m_First(_First), m_Last(_Last) {
    setObjectName("Header1");
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
}

void TUserListHeader::SetGroupText(const QString& _Text) {
    m_GroupText = _Text;
    viewport()->update();
}

// Each section under the shared title paints its own slice of the one wide section, so that any part
// of the header can be repainted alone.
void TUserListHeader::paintSection(QPainter* _Painter, const QRect& _Rect, int _LogicalIndex) const {
    if (_LogicalIndex < m_First || _LogicalIndex > m_Last) {
        QHeaderView::paintSection(_Painter, _Rect, _LogicalIndex);
        return;
    }
    QRect group = _Rect;
    group.setLeft(sectionViewportPosition(m_First));
    group.setRight(sectionViewportPosition(m_Last) + sectionSize(m_Last) - 1);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = group;
    option.section = _LogicalIndex;
    option.text = m_GroupText;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    _Painter->save();
    _Painter->setClipRect(_Rect, Qt::IntersectClip);
    style()->drawControl(QStyle::CE_Header, &option, _Painter, this);
    _Painter->restore();
}
