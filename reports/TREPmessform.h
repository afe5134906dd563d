#pragma once
// "提示": the progress box shown while the pages of a preview are built
// ("正在处理：第 n 页").

#include <QDialog>
#include <memory>

namespace Ui {
class TREPmessform;
}

class TREPmessform : public QDialog {
    Q_OBJECT
public:
    explicit TREPmessform(QWidget *parent = nullptr);
    ~TREPmessform() override;

    // Shows the number of the page being built and repaints at once.
    void setPageNumber(int page);
    QString pageText() const;

private:
    std::unique_ptr<Ui::TREPmessform> ui;
};
