#pragma once
// "礼品赠送明细显示窗口": the gifts behind one row of the gift statistics,
// read-only, oldest first; gifts not given yet ("未赠送") in their colour;
// links to the member card and the member's reminders. The statistics
// window keeps it and refills it for each drill-down.

#include "records/TQZDrillDownForm.h"

class TSelectClientGiftShowForm : public records::TQZDrillDownForm {
    Q_OBJECT
public:
    explicit TSelectClientGiftShowForm(QWidget *owner = nullptr);

    QString &HeaderText = TitleText;
    QString &DetailSql = ListSQL;
    QPushButton *ButtonClient, *ButtonAwake;

    void FormCreate() override;
    void ShowDetail() { LoadList(); }
    void ButtonClientClick();
    void ButtonAwakeClick();

private:
    qz::TFieldsDataArrayPtr m_fields;
};
