#pragma once
// The data module: holds the program's one database component,
// MainDatabase, published under the database name "QZCardDatabase" on the
// alias "QZACardLink". Every query of every window reaches the database by
// that name. Creating the module configures the component without
// connecting; the start-up connects it once, and destroying the module
// closes what is open on it and disconnects.

#include <QObject>
#include <QString>
#include <QStringList>

// The settings of the database component. The engine behind the alias is
// SQLite: KeepConnection, Exclusive, HandleShared and Params are kept as
// the program's other parts set and read them; the connection itself stays
// open from openDatabase() to closeDatabase().
struct TDatabaseComponent {
    QString AliasName;
    QString DatabaseName;
    bool LoginPrompt = false;
    bool KeepConnection = false;
    bool HandleShared = true;
    bool Exclusive = false;
    QString SessionName;
    QStringList Params;
};

class TDM : public QObject {
    Q_OBJECT
public:
    // DataModuleCreate: configures MainDatabase, does not connect.
    explicit TDM(QObject *parent = nullptr);
    // DataModuleDestroy: closes every data set on the database and disconnects.
    ~TDM() override;

    TDatabaseComponent MainDatabase;

    // Connected := true: opens (on first start creates) the database. False
    // with the reason in `error` when it cannot be opened; nothing is left
    // connected then.
    bool openDatabase(QString *error);
    void closeDatabase();
    bool isConnected() const;
    // The database file behind the alias.
    QString databaseFile() const;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
};

// The one data module of the running program (nullptr before the start-up
// makes it and after it is gone).
extern TDM *DM;
