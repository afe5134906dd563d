/*
 * Holds the settings of the database component and passes open, close and state calls to the
 * platform layer under its database name. Construction configures it and publishes it as DM;
 * connecting is left to openDatabase().
 */
#include "shell/startup/TDM.h"

#include "platform/data/Database.h"
#include "shell/ProgramDatabase.h"

#include <QDir>

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    DataModuleCreate();
    // Set last, so that DM never points at an unconfigured module.
    DM = this;
}

TDM::~TDM()
{
    DataModuleDestroy();
    // Only the module DM points at clears it; a later one may have taken its place.
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate()
{
    MainDatabase.AliasName = shell::kAliasName;
    MainDatabase.DatabaseName = shell::kDatabaseName;
    MainDatabase.LoginPrompt = false;
    MainDatabase.SessionName = QStringLiteral("Default");
    MainDatabase.KeepConnection = false;
    MainDatabase.Exclusive = false;
    MainDatabase.HandleShared = true;
    MainDatabase.Params.clear();
    MainDatabase.Params << QStringLiteral("ENABLE BCD=TRUE");
}

void TDM::DataModuleDestroy()
{
    closeDatabase();
}

bool TDM::openDatabase(QString *error)
{
    // A repeated call succeeds without reopening and leaves `error` untouched.
    if (isConnected())
        return true;
    return shell::openProgramDatabase(error);
}

void TDM::closeDatabase()
{
    // Closing the connection also closes the readers of its data sets.
    platform::Database::close(MainDatabase.DatabaseName);
}

bool TDM::isConnected() const
{
    return platform::Database::isOpen(MainDatabase.DatabaseName);
}

QString TDM::databaseFile() const
{
    return QDir(platform::Database::aliasFolder(MainDatabase.AliasName)).filePath(shell::kDatabaseFile);
}
