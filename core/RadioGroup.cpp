/*
 * Builds a column of radio buttons from texts and uses each button's position in m_buttons as its
 * id in the button group. Reading the index therefore just asks the group for its checked id, and
 * writing it checks the button at that position. Clicks travel from the group's idClicked to
 * itemIndexChanged; setItemIndex changes the choice without that signal.
 */
#include "core/RadioGroup.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz {

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_group, &QButtonGroup::idClicked, this, &TRadioGroup::itemIndexChanged);
}

void TRadioGroup::setItems(const QStringList &items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const QString &t : items)
        addItem(t);
}

void TRadioGroup::addItem(const QString &text)
{
    auto *b = new QRadioButton(text, this);
    b->setObjectName(QStringLiteral("RadioItem%1").arg(m_buttons.size() + 1));
    // The id is the list size before the append: the first button gets 0, the third 2.
    m_group->addButton(b, int(m_buttons.size()));
    m_buttons << b;
    layout()->addWidget(b);
}

QStringList TRadioGroup::items() const
{
    QStringList out;
    for (const QRadioButton *b : m_buttons)
        out << b->text();
    return out;
}

int TRadioGroup::count() const
{
    return int(m_buttons.size());
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // are cleared; itemIndex() then gives -1.
    m_group->setExclusive(false);
    for (QRadioButton *b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton *TRadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TRadioGroup::focusInEvent(QFocusEvent *event)
{
    QGroupBox::focusInEvent(event);
    // The focus belongs to the checked button, as in a radio group.
    if (QRadioButton *b = button(itemIndex()))
        b->setFocus(event->reason());
    else if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(event->reason());
}

} // namespace qz
