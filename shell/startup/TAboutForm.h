#pragma once
// The About window ("关于"): the program title, version and where the data
// lives. Created hidden at start-up and kept until the program ends; the
// help menu shows it modally.

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutForm;
}

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
    ~TAboutForm() override;

private:
    std::unique_ptr<Ui::TAboutForm> ui;
};
