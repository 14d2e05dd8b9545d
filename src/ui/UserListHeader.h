#pragma once

#include <QHeaderView>
#include <QString>

// The user list's column header: one title over each column, but Master, 24h and the gate under one
// shared title ("Properties"), while clicking any of them still sorts by that column.
class TUserListHeader : public QHeaderView {
    Q_OBJECT

public:
    // _First, _Last: the logical sections under the shared title.
    TUserListHeader(int _First, int _Last, QWidget* _Parent = nullptr);

    void SetGroupText(const QString& _Text);
    QString GroupText() const { return m_GroupText; }

protected:
    void paintSection(QPainter* _Painter, const QRect& _Rect, int _LogicalIndex) const override;

private:
    int m_First;
    int m_Last;
    QString m_GroupText;
};
