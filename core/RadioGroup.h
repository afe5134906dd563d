#pragma once
// A framed group of radio buttons built from a list of texts, with the index
// of the checked one (-1 for none).

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace qz {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    void addItem(const QString &text);
    QStringList items() const;
    int count() const;
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *button(int index) const;

signals:
    void itemIndexChanged(int index);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};

} // namespace qz
