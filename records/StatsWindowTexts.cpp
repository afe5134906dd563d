/*
 * Puts the given texts on a statistics window, its buttons and its find dialog, and into the names
 * its rights go by. It writes through the form's button and dialog pointers, so call it once those
 * exist.
 */
#include "records/StatsWindowTexts.h"

#include "core/FindDialogs.h"
#include "records/TQZStatsForm.h"

#include <QPushButton>
#include <QRadioButton>

namespace records {

void SetStatsTexts(TQZStatsForm *form, const StatsWindowTexts &texts)
{
    // Null and "" both count as not given; the pointer is tested before its first character is
    // read.
    auto given = [](const char *text) { return text && *text; };
    auto text = [](const char *text) { return QString::fromUtf8(text); };
    if (given(texts.objectName))
        form->setObjectName(text(texts.objectName));
    if (given(texts.title))
        form->setWindowTitle(text(texts.title));
    // This text has a default that is not empty, so GroupName is overwritten unless the caller
    // passes "".
    if (given(texts.group))
        form->GroupName = text(texts.group);
    if (given(texts.program))
        form->ProgramName = text(texts.program);
    const std::pair<QAbstractButton *, const char *> buttons[] = {{form->RadioButton3, texts.radio3},
                                                                  {form->RadioButton5, texts.radio5},
                                                                  {form->RadioButton4, texts.radio4},
                                                                  {form->SpeedButton4, texts.detailButton}};
    for (const auto &[button, caption] : buttons)
        if (given(caption))
            button->setText(text(caption));
    if (given(texts.findCaption))
        form->FindFormDialog->setCaption(text(texts.findCaption));
    if (given(texts.cancelCondition))
        form->CancelCondition = text(texts.cancelCondition);
}

} // namespace records
