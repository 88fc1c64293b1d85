// The main window against the tests' private MariaDB: configuration, start,
// connection, the state poll, the density setpoint, and leaving the program.

#include "AppFixture.h"
#include "Cp1251.h"
#include "Editgraph.h"
#include "Eventlog.h"
#include "Global.h"
#include "GraphDSUS.h"
#include "GraphHardParams.h"
#include "GraphPoint.h"
#include "GraphSuspLevel.h"
#include "IniFile.h"
#include "Inputnewset.h"
#include "MainMenu.h"
#include "Mnemo.h"
#include "NumText.h"
#include "Webprint.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

namespace {

QVariant AdminValue(const QString& sql) {
    QVariant v;
    const TestDb t = TestDatabase();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "ordal_test_value");
        db.setHostName(t.host);
        db.setPort(t.port);
        db.setUserName(t.user);
        db.setPassword(t.password);
        db.setDatabaseName("ordalm");
        // An open that fails is not reported: the caller only sees an invalid QVariant.
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0);
        }
    }
    // This comes after the inner block so that `db` and `q` are already destroyed; Qt warns when a
    // connection is removed while a handle to it still exists.
    QSqlDatabase::removeDatabase("ordal_test_value");
    return v;
}

// A session of the test's own on its thread, kept open across statements (a
// table lock lasts as long as its session).
class AdminSession {
public:
    // Opens the session once, at construction. A failed open is not reported here: each later Exec
    // just returns false, which the callers' QVERIFY catches.
    AdminSession() {
        const TestDb t = TestDatabase();
        db_ = QSqlDatabase::addDatabase("QMYSQL", "ordal_test_admin");
        db_.setHostName(t.host);
        db_.setPort(t.port);
        db_.setUserName(t.user);
        db_.setPassword(t.password);
        db_.setDatabaseName("ordalm");
        db_.open();
    }
    // Closes the session and drops the member's handle before removeDatabase, so no live copy of
    // the named connection is left when it is removed. Ending the session also ends any table lock
    // it still holds.
    ~AdminSession() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase("ordal_test_admin");
    }
    // Each call builds a fresh query on the kept session and reports only success; any rows are
    // discarded. This is why a `lock tables` and its later `unlock tables` run in the same
    // session.
    bool Exec(const QString& sql) { return QSqlQuery(db_).exec(sql); }
    // Statements of the workstation's sessions that the server holds now.
    int Running(const QString& like) {
        // The pattern is bound rather than spliced into the text. Excluding connection_id() keeps
        // this counting statement out of its own count.
        QSqlQuery q(db_);
        q.prepare("select count(*) from information_schema.processlist where info like ? and id <> connection_id()");
        q.addBindValue(like);
        // Gives -1 when the query fails, so a QTRY_COMPARE against 1 keeps waiting instead of
        // passing by accident.
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

private:
    // A single handle for the object's whole life; whatever it locks stays locked until
    // Exec("unlock tables") or the destructor.
    QSqlDatabase db_;
};

// Answers the setpoint dialog with a text.
std::function<int(QDialog&)> Type(const QString& text) {
    // Any dialog that is not the setpoint input, such as a login dialog, is rejected untouched.
    // The typed text is only put in the field and accepted; whether the value is refused is
    // decided by the workstation after the dialog returns.
    return [text](QDialog& d) {
        auto* input = qobject_cast<TFormInputNewSet*>(&d);
        if (!input)
            return int(QDialog::Rejected);
        input->EditInput->setText(text);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Each slot builds its own App or TFormMain against the shared server tables, and init puts the
// tables, the fake platform and the globals back first.
class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row. The globals are
    // reset here because a started App reads them from its configuration, and later comparisons
    // such as `FirstChangeStart == 7` depend on the defaults.
    void init() {
        TP().Reset();
        // The 1100 passed here is the value loginDialogSuppliesUserAndPassword reads back as
        // MinPLS.
        ResetPlantTables(1100);
        // densitySetpoint switches the separator per data row, so every test starts again from a
        // point.
        SetDecimalSeparator('.');
        FirstChangeStart = 7;
        DateIncrement = 0;
        ShutdownOnExit = false;
    }

    void startsWithoutConfigurationFileOrServer() {
        QString title, database, user;
        // The handler records what the login dialog shows and rejects it, so the start goes on
        // with no credentials.
        TP().dialogHandler = [&](QDialog& d) {
            title = d.windowTitle();
            database = d.findChild<QLabel*>("LabelDatabase")->text();
            user = d.findChild<QLineEdit*>("EditUserName")->text();
            return int(QDialog::Rejected);
        };
        // With an empty configuration every setting comes from the defaults checked below.
        App app(QByteArray{}); // no file: 127.0.0.1:3306, where no server listens here
        QCOMPARE(title, QString("Database Login"));
        QCOMPARE(database, QString("ОРДАЛ-Б"));
        QCOMPARE(user, QString("root"));
        QCOMPARE(app->MySQLLogin, QString("root"));
        QCOMPARE(app->MySQLPassword, QString());
        QCOMPARE(app->MySQLHost, QString("127.0.0.1"));
        QCOMPARE(FirstChangeStart, 7);
        // Exactly one message: the failed connect is reported once, and nothing else is said
        // during start.
        QCOMPARE(TP().messages.size(), 1);
        QCOMPARE(TP().messages[0].text, QString("Не удается подключиться к MySQL серверу."));
        QCOMPARE(TP().messages[0].caption, QString("Ошибка"));
        QCOMPARE(TP().messages[0].icon, QMessageBox::Critical);
        // The Temp and Template folders are made at start even when no server answers.
        QVERIFY(QDir(TestDir() + "/Temp").exists());
        QVERIFY(QDir(TestDir() + "/Template").exists());

        // Three ticks of the state timer with the fake clock at 07:05:09. The clock label follows
        // TP().now, there is no beep, and the link circle stays silver, because nothing is
        // connected to poll.
        TP().now = EncodeDate(2026, 12, 10) + EncodeTime(7, 5, 9);
        for (int i = 0; i < 3; ++i)
            app->TimerRefreshStateTimer();
        QCOMPARE(app->LabelClock->text(), QString("07:05:09"));
        QCOMPARE(TP().beeps, 0);
        QCOMPARE(app->ShapeLink->Brush()->GetColor(), clSilver);
        // With no connection the density action is disabled. Calling its handler directly still
        // opens no dialog, so the check does not rest on the action's enabled state alone.
        QVERIFY(!app->ActionSetPLSZ->isEnabled());
        TP().dialogs = 0;
        app->ActionSetPLSZExecute();
        QCOMPARE(TP().dialogs, 0);

        // ExitConfirmed lets close() go through without the leaving question, so `messages` still
        // holds only the connect error.
        app->ExitConfirmed = true;
        QVERIFY(app->close());
        const QByteArray ini = ReadFileText(IniPath());
        // The whole file is compared byte for byte. The hour 7 comes from init, and Password is
        // written empty because SavePassword is 0.
        QCOMPARE(ini, QByteArray("[main]\nCaption=ОРДАЛ-М ( 1.17 )\nFirstChangeStart=7\nDateIncrement=0\n"
                                 "ShutdownOnExit=0\n\n[MySQL]\nLogin=root\nComp=127.0.0.1\nVersion=5\n"
                                 "SavePassword=0\nPassword=\n"));
        // Saving the configuration on close adds no message.
        QCOMPARE(TP().messages.size(), 1);
    }

    void loginDialogSuppliesUserAndPassword() {
        const TestDb db = TestDatabase();
        // The dialog supplies both user and password. The `Password=ignored` in the file is not
        // used, because SavePassword=0.
        TP().dialogHandler = [&](QDialog& d) {
            d.findChild<QLineEdit*>("EditUserName")->setText(db.user);
            d.findChild<QLineEdit*>("EditPassword")->setText(db.password);
            return int(QDialog::Accepted);
        };
        App app(QStringLiteral("[MySQL]\nComp=%1\nSavePassword=0\nPassword=ignored\n").arg(db.hostWithPort()).toUtf8());
        QVERIFY(app->SQLConnection1->Connected());
        QCOMPARE(app->MinPLS, 1100.0);
        QVERIFY(TP().messages.isEmpty());
        QVERIFY(app->ActionSetPLSZ->isEnabled());
        app->SaveConfig();
        // The default "x" separates a missing key from an empty one: with SavePassword=0 the key
        // is written, but empty.
        QCOMPARE(IniFile(IniPath()).ReadString("MySQL", "Password", "x"), QString()); // never stored
    }

    void storedPasswordCases_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("password");
        // The "*" rows are checked by unscrambling the stored text rather than by comparing it.
        QTest::addColumn<QString>("stored"); // "*" for a scrambled text of the password
        QTest::newRow("stored scrambled") << true << "Пароль-1" << "*";
        // An empty password with saving on keeps the previous stored text, OLD, instead of
        // overwriting it.
        QTest::newRow("empty leaves key") << true << "" << "OLD";
        QTest::newRow("not saved clears") << false << "secret" << "";
    }
    void storedPasswordCases() {
        QFETCH(bool, save);
        QFETCH(QString, password);
        QFETCH(QString, stored);
        // TP().Reset() just after the start discards whatever the start reported, so only
        // SaveConfig's effect is checked.
        App app(QByteArray("[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\nPassword=OLD\n"));
        TP().Reset();
        app->SavePassword = save;
        app->MySQLPassword = password;
        app->SaveConfig();
        IniFile ini(IniPath());
        const QString text = ini.ReadString("MySQL", "Password", "missing");
        if (stored == "*") {
            // A scrambled text is 50 characters plus 4 per password character. For example,
            // "Пароль-1" has 8 characters and gives 82.
            QCOMPARE(text.size(), 50 + 4 * password.size());
            ScramblerState s(1);
            QCOMPARE(UnscrambleText(s, text), password);
        } else {
            QCOMPARE(text, stored);
        }
        // Keys already in the section keep their order, and those SaveConfig adds, Login and
        // Version, follow after them.
        QCOMPARE(ini.ReadSection("MySQL"),
                 QStringList({"Comp", "SavePassword", "Password", "Login", "Version"}));
    }

    // A password whose characters cannot be stored is reported once by SaveConfig. Saving is
    // switched off both in memory and in the file.
    void unstorablePasswordIsSaidWhenLeaving() {
        App app(QByteArray("[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\n"));
        TP().Reset();
        app->MySQLPassword = QString::fromUtf8("密码");
        app->SaveConfig();
        QCOMPARE(TP().messages.size(), 1);
        QCOMPARE(TP().messages[0].caption, QString("Ошибка"));
        QVERIFY(TP().messages[0].text.startsWith("Пароль содержит символы"));
        QVERIFY(!app->SavePassword);
        QCOMPARE(IniFile(IniPath()).ReadString("MySQL", "SavePassword", "?"), QString("0"));
    }

    void badConfigurationValues() {
        const int before = EventQueue.Count();
        // The input has bytes before any section, non-numeric hours and days, a non-0/1 flag, an
        // empty Version and a stored password that cannot be read. Each falls back to its default
        // instead of failing the start.
        App app(QByteArray("\x01\xff garbage\n[main]\nFirstChangeStart=abc\nDateIncrement=1x\nShutdownOnExit=yes\n"
                           "[MySQL]\nVersion=\nComp=127.0.0.1:1\nSavePassword=1\nPassword=5Q555Q<1U5\n"));
        QCOMPARE(FirstChangeStart, 7);
        QCOMPARE(DateIncrement, 0);
        QCOMPARE(ShutdownOnExit, false);
        QCOMPARE(app->MySQLVersion, 5);
        QCOMPARE(app->MySQLPassword, QString());
        QCOMPARE(TP().dialogs, 0); // a stored password that cannot be read brings no login dialog
        // All of that is logged as a single event-log entry. The log holds CP1251 bytes, so the
        // expected text is converted the same way.
        QCOMPARE(EventQueue.Count(), before + 1);
        QCOMPARE(EventQueue.Entry(EventQueue.Count() - 1).text, StringToCp1251Lossy("Ошибка в LoadConfig"));

        // A second window starts while `app` is still alive. An hour of 31 is refused, and
        // FirstChangeStart keeps init's 7.
        App hour(QByteArray("[main]\nFirstChangeStart=31\n[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\n"));
        QCOMPARE(FirstChangeStart, 7); // no hour of a day
    }

    void unwritableConfigurationIsReported() {
        App app;
        const int before = EventQueue.Count();
        // The target directory does not exist, so the write fails and the failure goes to the
        // event log, not to a message box.
        app->IniFileName = TestDir() + "/missing-dir/ordal.INI";
        app->SaveConfig();
        QCOMPARE(EventQueue.Count(), before + 1);
        QCOMPARE(EventQueue.Entry(EventQueue.Count() - 1).text, StringToCp1251Lossy("Ошибка в SaveConfig()"));
    }

    void driverTriples_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("triple");
        // Version 5 selects the version-5 driver triple. Both 4 and 6 get the version-4 triple, so
        // an unknown version falls back to it.
        const QStringList v5{"getSQLDriverMYSQL50", "dbxopenmysql50.dll", "libmySQL5.dll"};
        const QStringList v4{"getSQLDriverMYSQL", "dbexpmysql.dll", "libmySQL4.dll"};
        QTest::newRow("5") << 5 << v5;
        QTest::newRow("4") << 4 << v4;
        QTest::newRow("6") << 6 << v4;
    }
    void driverTriples() {
        QFETCH(int, version);
        QFETCH(QStringList, triple);
        // ConnectedIni receives the Version line, so every row really connects and the parameters
        // can be read back from the live connection.
        App app(ConnectedIni(QStringLiteral("Version=%1\n").arg(version)));
        const TSQLConnection* c = app->SQLConnection1;
        QCOMPARE(QStringList({c->GetDriverFunc, c->LibraryName, c->VendorLib}), triple);
        QVERIFY(c->Connected()); // one client library serves both on this platform
        QCOMPARE(c->Param("Database"), QString("ordalm"));
        QCOMPARE(c->Param("User_Name"), TestDatabase().user);
        // HostName keeps the port as well, in the same host:port form as the Comp key.
        QCOMPARE(c->Param("HostName"), TestDatabase().hostWithPort());
    }

    void connectionParameters() {
        App app(QByteArray("[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\n"));
        TSQLConnection other;
        // User_Name's value contains the text "Password", which is the trap for a lookup that does
        // not match from the start of the line.
        other.Params = {"HostName=x", "Database=ordalm", "User_Name=svc_Password", "Password=p"};
        // A parameter's line is the one starting with "name=": a value holding
        // another parameter's name is never taken for it.
        app->SetConnectionParam("Password", "secret", &other);
        // "Name" is the tail of both "HostName" and "User_Name". Matching "Name=" from the line
        // start touches neither, so a new line is appended at the end.
        app->SetConnectionParam("Name", "v", &other);
        QCOMPARE(other.Params, QStringList({"HostName=x", "Database=ordalm", "User_Name=svc_Password",
                                            "Password=secret", "Name=v"}));
        // A parameter not present yet is always appended as the last line.
        app->SetConnectionParam("Port", "3307", &other);
        QCOMPARE(other.Params.last(), QString("Port=3307"));
        // CopyConnectionSettings copies the parameters and the driver function, but VendorLib is
        // left as it was, so "keep" survives the copy.
        other.VendorLib = "keep";
        TFormMain::CopyConnectionSettings(*app->SQLConnection1, other);
        QCOMPARE(other.Params, app->SQLConnection1->Params);
        QCOMPARE(other.GetDriverFunc, app->SQLConnection1->GetDriverFunc);
        QCOMPARE(other.VendorLib, QString("keep"));
    }

    void loginNamedAfterAnotherParameter() {
        // The login "svc_Password" once had its line overwritten by the
        // password: the workstation then connected as somebody else.
        const TestDb db = TestDatabase();
        // The account is made by the tests' server fixture.
        ScramblerState s(3);
        // The stored password is made with ScrambleText, so LoadConfig's unscrambling gives "pw".
        // SavePassword=1 means no login dialog is asked.
        App app(QStringLiteral("[MySQL]\nLogin=svc_Password\nComp=%1\nSavePassword=1\nPassword=%2\n")
                    .arg(db.hostWithPort(), ScrambleText(s, "pw"))
                    .toUtf8());
        QCOMPARE(app->SQLConnection1->Param("User_Name"), QString("svc_Password"));
        QCOMPARE(app->SQLConnection1->Param("Password"), QString("pw"));
        QVERIFY(app->SQLConnection1->Connected());
        // current_user() reports the account the server actually logged in. Open only sends the
        // query, so the answer is read after WaitForDatabase.
        TSQLQuery who(app->SQLConnection1, "select current_user() as u");
        QVERIFY(who.Open());
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QVERIFY(who.Active());
        // current_user() has the form user@host, hence the check on the prefix before the "@".
        QVERIFY(who.AsString("u").startsWith("svc_Password@"));
    }

    void minPlsAfterConnect_data() {
        QTest::addColumn<QString>("setupSql");
        QTest::addColumn<double>("minPls");
        QTest::addColumn<int>("messages");
        // A value in setup becomes MinPLS. A missing row and a NULL value both give 0 with no
        // message.
        QTest::newRow("row") << "update setup set ConstVal=1234.5" << 1234.5 << 0;
        QTest::newRow("no row") << "delete from setup" << 0.0 << 0;
        QTest::newRow("null") << "update setup set ConstVal=NULL" << 0.0 << 0;
        // Only a missing table is an error: MinPLS falls back to 1000 and one message is shown.
        QTest::newRow("no table") << "rename table setup to setup_away" << 1000.0 << 1;
    }
    void minPlsAfterConnect() {
        QFETCH(QString, setupSql);
        QFETCH(double, minPls);
        QFETCH(int, messages);
        QVERIFY(ExecAdmin(setupSql));
        App app;
        // The table is renamed back right after the start, so the next test's tables are whole
        // again. The result is not checked because in the other rows there is no setup_away to
        // rename.
        ExecAdmin("rename table setup_away to setup");
        QCOMPARE(app->MinPLS, minPls);
        QCOMPARE(TP().messages.size(), messages);
        QVERIFY(app->SQLConnection1->Connected()); // the connection itself stays open
    }

    void linkColourRule_data() {
        QTest::addColumn<double>("age");
        QTest::addColumn<int>("colour");
        // An age of up to 5 s is green, above 5 s yellow, and 10 s is still yellow while 12 s is
        // red. A negative age, with the heartbeat ahead of the clock, counts as fresh.
        QTest::newRow("3 s") << 3.0 << clGreen;
        QTest::newRow("5 s") << 5.0 << clGreen;
        QTest::newRow("5.001 s") << 5.001 << clYellow;
        QTest::newRow("7 s") << 7.0 << clYellow;
        QTest::newRow("10 s") << 10.0 << clYellow;
        QTest::newRow("12 s") << 12.0 << clRed;
        QTest::newRow("negative") << -30.0 << clGreen;
    }
    void linkColourRule() {
        QFETCH(double, age);
        QFETCH(int, colour);
        const TDateTime t = EncodeDate(2026, 12, 10) + EncodeTime(12, 0, 0);
        // The first argument is the heartbeat moment and the second the current time, moved by
        // `age` seconds.
        QCOMPARE(TFormMain::LinkColor(t, t + age * OneSecond), TColor(colour));
    }

    void pollColoursLinkAndReadsNewestRecord() {
        // The heartbeat is at 12:00:00. The two pu_data rows follow the column order RecMoment,
        // PLS, PLSZ, URKS, URNS, VODA1, DSUS, _PLSZ, AR1, so the newer row carries PLS 1725.5,
        // DSUS 50 and AR1 1.
        ExecAdmin("insert into last_state (RecMoment) values ('2026-12-10 12:00:00')");
        ExecAdmin("insert into pu_data values ('2026-12-10 11:59:59', 1650, 1700, 40, 30, 20, 10, 1700, 0)");
        ExecAdmin("insert into pu_data values ('2026-12-10 12:00:00', 1725.5, 1720, 55, 45, 35, 50, 1720, 1)");
        App app;
        const TDateTime beat = EncodeDate(2026, 12, 10) + EncodeTime(12, 0, 0);
        const QList<QPair<int, TColor>> cases{{3, clGreen}, {7, clYellow}, {12, clRed}, {-5, clGreen}};
        // Each step moves the fake clock to beat + age and polls once. The circle follows the same
        // age rule as LinkColor: 3 s green, 7 s yellow, 12 s red, -5 s green.
        for (const auto& [age, colour] : cases) {
            TP().now = beat + age * OneSecond;
            app.Poll();
            QCOMPARE(app->ShapeLink->Brush()->GetColor(), colour);
        }
        QCOMPARE(TP().beeps, 0);
        QVERIFY(app->LastDataActive());
        // The values and moment of the 12:00:00 row show that the newest record is read, not the
        // 11:59:59 one.
        const TLastData d = app->LastData();
        QCOMPARE(d.PLS, 1725.5);
        QCOMPARE(d.AR1, 1.0);
        QCOMPARE(d.DSUS, 50.0);
        QCOMPARE(d.RecMoment, beat);
    }

    void firstLookAsSoonAsConnected() {
        // The frame is up before the connect at start is answered; the first
        // look goes with that answer, not at the timer's next tick (here an
        // hour away).
        PutHeartbeat(0);
        // A fresh heartbeat and one record are put in place before the window exists, so the first
        // answer already has both to report.
        PutRecord(1725);
        WriteFileText(IniPath(), ConnectedIni());
        // TFormMain is built directly, not through App, so nothing waits for the connect before
        // show() is reached.
        TFormMain main(ExePath());
        // With an hour between ticks, a look can only come with the connect's answer.
        main.TimerRefreshState->setInterval(3600 * 1000);
        main.show(); // before any answer can have come
        QVERIFY(!main.SQLConnection1->Connected());
        QVERIFY(WaitForDatabase(main.SQLConnection1));
        QVERIFY(main.SQLConnection1->Connected());
        QVERIFY(main.LastDataActive());
        QCOMPARE(main.LastData().PLS, 1725.0);
        QCOMPARE(main.ShapeLink->Brush()->GetColor(), clGreen);
        // Set so that destroying the window asks no leaving question.
        main.ExitConfirmed = true;
    }

    void firstLookGoesBehindTheConnect() {
        // As the program starts: the first look is asked with the connect,
        // before the frame shows, and is answered before the first frame.
        PutHeartbeat(0);
        PutRecord(1725);
        {
            WriteFileText(IniPath(), ConnectedIni());
            // The inner scope destroys this window before the configuration is rewritten and the
            // second window starts.
            TFormMain main(ExePath());
            main.TimerRefreshState->setInterval(3600 * 1000);
            main.StatePoll->FirstLook();
            QVERIFY(WaitForDatabase(main.SQLConnection1));
            // Exactly one answer: the look sent with the connect and nothing else.
            QCOMPARE(main.StatePoll->Answers(), 1);
            QVERIFY(main.LastDataActive());
            QCOMPARE(main.LastData().PLS, 1725.0);
            QCOMPARE(main.ShapeLink->Brush()->GetColor(), clGreen);
            QCOMPARE(TP().beeps, 0);
            main.ExitConfirmed = true;
        }
        // No server: the connect's failure is said once; the look behind it
        // is dropped unasked, with no beep and the circle still silver.
        WriteFileText(IniPath(), "[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\nPassword=\n");
        // Here the connect fails, so the look queued behind it is dropped: no answer, no beep, a
        // silver circle and one connect message.
        TFormMain main(ExePath());
        main.TimerRefreshState->setInterval(3600 * 1000);
        main.StatePoll->FirstLook();
        QVERIFY(WaitForDatabase(main.SQLConnection1));
        QCOMPARE(main.StatePoll->Answers(), 0);
        QVERIFY(!main.LastDataActive());
        QCOMPARE(main.ShapeLink->Brush()->GetColor(), clSilver);
        QCOMPARE(TP().beeps, 0);
        QCOMPARE(TP().messages.size(), 1);
        QCOMPARE(TP().messages[0].text, QString("Не удается подключиться к MySQL серверу."));
        main.ExitConfirmed = true;
    }

    void pollFailures() {
        App app;
        // With last_state empty the heartbeat is the zero date-time, so the link is red, but a
        // missing heartbeat row does not beep.
        app.Poll(); // last_state empty: the zero date-time is ages old
        QCOMPARE(app->ShapeLink->Brush()->GetColor(), clRed);
        QCOMPARE(TP().beeps, 0);

        PutHeartbeat(0);
        // With AR1 dropped, reading the record fails on every tick, and each failure beeps once:
        // three polls, three beeps.
        QVERIFY(ExecAdmin("alter table pu_data drop column AR1"));
        for (int i = 0; i < 3; ++i)
            app.Poll();
        QVERIFY(ExecAdmin("alter table pu_data add column AR1 double null"));
        QCOMPARE(TP().beeps, 3); // a declared column missing fails every tick
        QVERIFY(!app->LastDataActive());
        // The heartbeat is still read on those ticks and is fresh, so the link is green even
        // though the record read failed.
        QCOMPARE(app->ShapeLink->Brush()->GetColor(), clGreen); // the heartbeat of those ticks is fresh
        // Once the column is back, the next poll reads the record again with no new beep.
        app.Poll();
        QCOMPARE(TP().beeps, 3);
        QVERIFY(app->LastDataActive());
    }

    void densitySetpoint_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QString>("sent");
        const QString bad = "Правильно вводите числа.";
        const QString range = "Задание плотности вне допустимого диапазона.";
        // Accepted values run from 1600 to 2100, both ends included. Anything even slightly
        // outside, such as 2100.0000001, is refused as out of range.
        QTest::newRow("lowest") << "." << "1600" << "" << "1600";
        QTest::newRow("highest") << "." << "2100" << "" << "2100";
        QTest::newRow("below") << "." << "1599.9" << range << "";
        QTest::newRow("above") << "." << "2100.1" << range << "";
        QTest::newRow("just above") << "." << "2100.0000001" << range << "";
        // The text must use the current decimal separator: "1650,5" is accepted under a comma, and
        // "1650.5" is refused as a malformed number.
        QTest::newRow("comma under comma") << "," << "1650,5" << "" << "1650.5";
        QTest::newRow("point under comma") << "," << "1650.5" << bad << "";
        QTest::newRow("point under point") << "." << "1650.5" << "" << "1650.5";
        QTest::newRow("comma under point") << "." << "1650,5" << bad << "";
        QTest::newRow("empty") << "." << "" << bad << "";
        QTest::newRow("letters") << "." << "abc" << bad << "";
        // An exponent is read as a number, so 1.7e3 is sent as 1700. 1e3 is 1000, which is out of
        // range.
        QTest::newRow("exponent") << "." << "1.7e3" << "" << "1700";
        QTest::newRow("exponent out of range") << "." << "1e3" << range << "";
        // "-0" reads as the number 0, so it is refused for range, not for form.
        QTest::newRow("minus zero") << "." << "-0" << range << "";
        // 5000 sevens still read as one huge number and are refused for range. Letters, a
        // statement tail and quotes are refused as not numbers.
        QTest::newRow("long number") << "." << QString(5000, '7') << range << ""; // the field keeps 64 digits
        QTest::newRow("long text") << "." << QString(5000, 'x') << bad << "";
        QTest::newRow("injection") << "." << "1700 ); delete from pu_data; --" << bad << "";
        QTest::newRow("quotes") << "." << "'1700'" << bad << "";
    }
    void densitySetpoint() {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        App app;
        // The separator is set after the start, so only the dialog's reading of the text changes.
        SetDecimalSeparator(separator[0]);
        TP().dialogHandler = Type(text);
        app->ActionSetPLSZExecute();
        QCOMPARE(FormInputNewSet->LabelParName->text(), QString("Заданная плотность суспензии:"));
        // A value the dialog refuses is said at once and nothing is sent.
        QCOMPARE(app->SetpointSending(), message.isEmpty());
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QVERIFY(!app->SetpointSending());
        if (message.isEmpty()) {
            QVERIFY(TP().messages.isEmpty());
            // The value travels bound, never spliced into the statement.
            QCOMPARE(app->SQLQueryNewSet->SQL(),
                     QString("insert into control_vector\r\n( RecMoment, UserName, _PLSZ )\r\nVALUES ( Now(), USER(), ? ) "));
            QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 1);
            // The value compared is `sent`, the normalised number; for example "1650,5" under a
            // comma arrives as 1650.5.
            QCOMPARE(AdminValue("select _PLSZ from control_vector").toDouble(), sent.toDouble());
            // Only the density column is filled; the load setpoint _TNZ stays NULL.
            QVERIFY(AdminValue("select _TNZ from control_vector").isNull());
            // USER() on the server returns user@host, so the row names the account that sent it.
            QVERIFY(AdminValue("select UserName from control_vector").toString().startsWith(TestDatabase().user + "@"));
            QVERIFY(AdminValue("select abs(timestampdiff(second, RecMoment, now())) from control_vector").toInt() < 5);
        } else {
            QCOMPARE(TP().messages.size(), 1);
            QCOMPARE(TP().messages[0].text, message);
            QCOMPARE(TP().messages[0].caption, QString("Ошибка"));
            QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 0);
        }
        // AdminValue gives an invalid QVariant if the statement fails, so this shows pu_data can
        // still be queried after every row, the injection row included.
        QVERIFY(AdminValue("select count(*) from pu_data").isValid());
    }

    void loadSetpointAndCancel() {
        App app;
        TP().dialogHandler = Type("240");
        // A load setpoint of 240 is sent and stored in _TNZ; the next value, 241, is refused as
        // out of range.
        app->ActionSet_TNZExecute();
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QCOMPARE(AdminValue("select _TNZ from control_vector").toDouble(), 240.0);
        TP().dialogHandler = Type("241");
        app->ActionSet_TNZExecute();
        QCOMPARE(TP().messages.last().text, QString("Задание нагрузки вне допустимого диапазона."));
        TP().messages.clear();
        // Cancelling the dialog after typing a valid value sends nothing and says nothing, so the
        // row count stays at 1.
        TP().dialogHandler = [](QDialog& d) {
            qobject_cast<TFormInputNewSet*>(&d)->EditInput->setText("1700");
            return int(QDialog::Rejected);
        };
        app->ActionSetPLSZExecute();
        QVERIFY(TP().messages.isEmpty());
        QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 1);
        // The load command is offered nowhere.
        for (QAction* menu : app->menuBar()->actions())
            QVERIFY(!menu->menu()->actions().contains(app->ActionSet_TNZ));
        for (auto* b : app->ToolBarMain->findChildren<QToolButton*>())
            QVERIFY(b->defaultAction() != app->ActionSet_TNZ);
    }

    void failedInsertShowsDatabaseText() {
        App app;
        // The insert's target is missing, so the server's own error text, which names
        // control_vector, becomes the message.
        QVERIFY(ExecAdmin("rename table control_vector to control_vector_away"));
        TP().dialogHandler = Type("1700");
        app->ActionSetPLSZExecute();
        // The message waits for the server's answer; it is not shown when the statement is sent.
        QVERIFY(TP().messages.isEmpty()); // the box comes with the answer
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        ExecAdmin("rename table control_vector_away to control_vector");
        QCOMPARE(TP().messages.size(), 1);
        QCOMPARE(TP().messages[0].caption, QString("Ошибка"));
        QVERIFY2(TP().messages[0].text.contains("control_vector"), qPrintable(TP().messages[0].text));
    }

    void setpointWhoseAnswerIsLost() {
        // The insert reaches the server and waits for a table lock; meanwhile
        // the session is killed. Whether the row was written cannot be known
        // here, and the operator is told so instead of a plain failure.
        App app;
        // The workstation's own session id is read over its own connection, so that exactly that
        // session can be killed below.
        TSQLQuery id(app->SQLConnection1, "select connection_id() as id");
        QVERIFY(id.Open());
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        const qint64 session = qint64(id.AsFloat("id"));
        AdminSession admin;
        // The write lock makes the workstation's insert wait on the server.
        QVERIFY(admin.Exec("lock tables control_vector write"));
        TP().dialogHandler = Type("1750");
        app->ActionSetPLSZExecute();
        // The insert must be seen waiting on the server before the kill, so that it is known to
        // have left the workstation.
        QTRY_COMPARE(admin.Running("insert into control_vector%"), 1);
        QVERIFY(admin.Exec(QStringLiteral("kill %1").arg(session)));
        QVERIFY(admin.Exec("unlock tables"));
        QVERIFY(TP().messages.isEmpty()); // not before the answer
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QVERIFY(!app->SetpointSending());
        QCOMPARE(TP().messages.size(), 1);
        QVERIFY2(TP().messages[0].text.startsWith(kSetpointUnknown), qPrintable(TP().messages[0].text));
        // After the kill the connection reports itself lost, and the message starts with the
        // unknown-outcome text rather than a plain failure.
        QVERIFY(app->SQLConnection1->Lost());
    }

    void setpointIsSentOnce() {
        // The server holds the insert behind a table lock: the setpoint is on
        // its way, the screen goes on, and it cannot be sent a second time.
        App app;
        AdminSession admin;
        QVERIFY(admin.Exec("lock tables control_vector write"));
        TP().dialogHandler = Type("1700");
        app->ActionSetPLSZExecute();
        // One dialog has been opened. While the insert is held, both setpoint actions are
        // disabled.
        QCOMPARE(TP().dialogs, 1);
        QVERIFY(app->SetpointSending());
        QTRY_COMPARE(admin.Running("insert into control_vector%"), 1);
        QVERIFY(app->SetpointSending());
        QVERIFY(!app->ActionSetPLSZ->isEnabled());
        QVERIFY(!app->ActionSet_TNZ->isEnabled());
        // Triggering the action, calling both handlers directly and a timer tick all leave the
        // dialog count at 1, so nothing can send while an insert is on its way.
        app->ActionSetPLSZ->trigger();
        app->ActionSetPLSZExecute();
        app->ActionSet_TNZExecute();
        app->TimerRefreshStateTimer(); // a tick does not give the actions back
        QVERIFY(!app->ActionSetPLSZ->isEnabled());
        QCOMPARE(TP().dialogs, 1);
        QVERIFY(TP().messages.isEmpty());
        QVERIFY(admin.Exec("unlock tables"));
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QVERIFY(!app->SetpointSending());
        // Only the insert's answer gives the actions back; after it the one row is stored and
        // nothing is said.
        QVERIFY(app->ActionSetPLSZ->isEnabled());
        QVERIFY(TP().messages.isEmpty());
        QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 1);
        // Given back, the action sends again.
        TP().dialogHandler = Type("1710");
        // Triggering again opens a second dialog and stores a second row.
        app->ActionSetPLSZ->trigger();
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QCOMPARE(TP().dialogs, 2);
        QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 2);
    }

    void setpointWhileARangeIsHeld() {
        // The journal's range waits behind a table lock on the history
        // session; the setpoint goes on the live one, is stored once and
        // answered while the range is still held, and so is the poll.
        App app;
        AdminSession admin;
        // Locking control_log holds the journal's range query, which goes on the history session.
        QVERIFY(admin.Exec("lock tables control_log write"));
        bool rangeAnswered = false;
        // LoadJournal reports whether the range was started; the callback gets a null error on
        // success and sets rangeAnswered.
        QVERIFY(FormLogView->LoadJournal([&](const EDatabaseError* e) {
            QVERIFY(!e);
            rangeAnswered = true;
        }));
        QTRY_COMPARE(admin.Running("%from control_log%"), 1);

        TP().dialogHandler = Type("1750");
        app->ActionSetPLSZExecute();
        QVERIFY(app->SetpointSending());
        // The poll's answer count is taken before the tick, so the wait below also proves that a
        // poll got through while the range was held.
        const int answers = app->StatePoll->Answers();
        app->TimerRefreshStateTimer();
        // Both the setpoint's answer and a new poll answer must come while the journal range is
        // still waiting; the 20 s timeout bounds that wait.
        QTRY_VERIFY_WITH_TIMEOUT(!app->SetpointSending() && app->StatePoll->Answers() > answers, 20000);
        QVERIFY(!rangeAnswered);
        QVERIFY(FormLogView->Loading);
        // The range is still counted as pending on the history session alone.
        QCOMPARE(app->SQLConnection1->Pending(TSessionRole::History), 1);
        QVERIFY(TP().messages.isEmpty());
        QCOMPARE(AdminValue("select count(*) from control_vector where _PLSZ = 1750").toInt(), 1);

        QVERIFY(admin.Exec("unlock tables"));
        QVERIFY(WaitForDatabase(app->SQLConnection1));
        QVERIFY(rangeAnswered);
        // After unlocking, the range is answered without error, and the setpoint is still stored
        // only once.
        QCOMPARE(AdminValue("select count(*) from control_vector").toInt(), 1);
    }

    void childWindowsAndPrintButton() {
        App app;
        // Each key opens its window maximized and active and sets the print button's action. F2
        // and F1 share the general print action.
        const QList<std::tuple<int, QWidget*, QAction*>> keys{
            {Qt::Key_F2, FormMnemo, app->ActionPrint},
            {Qt::Key_F3, FormGraphHardParams, app->ActionPrintHardParams},
            {Qt::Key_F4, FormGraphSuspLevel, app->ActionPrintLevelGraph},
            {Qt::Key_F5, FormGraphDSUS, app->ActionPrintDiverGraph},
            {Qt::Key_F6, FormLogView, app->ActionPrintGCWorkReg},
            {Qt::Key_F1, FormMainMenu, app->ActionPrint}};
        for (const auto& [key, window, print] : keys) {
            QAction* action = nullptr;
            // The action is found by its shortcut among all of the window's actions; if several
            // match, the last one wins.
            for (QAction* a : app->Actions())
                if (a->shortcuts().contains(QKeySequence(key)))
                    action = a;
            QVERIFY(action);
            action->trigger();
            QCOMPARE(app->CurrentChild.data(), window);
            QVERIFY(app->SubWindowOf(window)->isMaximized());
            QCOMPARE(app->MdiArea->activeSubWindow(), app->SubWindowOf(window));
            QCOMPARE(app->ToolButtonPrint->defaultAction(), print);
        }
        QVERIFY(QDir(TestDir() + "/config").exists());
        QCOMPARE(FormGraphDSUS->windowTitle(), QString("График работы делителя потока суспензии"));
        app->ActionGraphSuspLevel->trigger();
        // The base view has no print action of its own: the button keeps the level graph's print
        // action, and the general print action is disabled.
        app->ActionBaseView->trigger();
        QCOMPARE(app->CurrentChild.data(), FormBaseView);
        QCOMPARE(app->ToolButtonPrint->defaultAction(), app->ActionPrintLevelGraph);
        QVERIFY(!app->ActionPrint->isEnabled());
        // About is reached by two shortcuts, Alt+F1 and Ctrl+F1.
        QVERIFY(app->ActionAbout->shortcuts().contains(QKeySequence("Alt+F1")));
        QVERIFY(app->ActionAbout->shortcuts().contains(QKeySequence("Ctrl+F1")));
    }

    void windowsMadeAfterTheFirstFrame() {
        // As the program starts: the main menu and the scheme are made for the
        // first frame, the others wait for it to be on the screen.
        App app(ConnectedIni(), TStartForms::AsProgram);
        QVERIFY(FormMainMenu && FormMnemo);
        QVERIFY(!FormLogView && !FormConfig && !FormGraphHardParams && !FormGraphDSUS && !FormInputNewSet);
        // The operator's first key, before they are made, finds them all made.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(FormMnemo, &key);
        QVERIFY(FormAbout && FormLogView && FormConfig && FormBaseView && FormGraphSuspLevel && FormSuspLevelPoint &&
                FormHardParamsPoint && FormInputNewSet && FormWebPrint && FormGraphHardParams && FormGraphDSUS &&
                FormEditGraph);
        app->ActionGraphGC_params->trigger();
        QCOMPARE(app->CurrentChild.data(), static_cast<QWidget*>(FormGraphHardParams));
        QCOMPARE(app->MdiArea->activeSubWindow(), app->SubWindowOf(FormGraphHardParams));
        // Made once each: seven windows in the frame, as at a start that made them all at once.
        QCOMPARE(app->MdiArea->subWindowList().size(), 7);
    }

    void clockAndLinkStayAtTheRightEnd_data() {
        QTest::addColumn<int>("width");
        // At 1600, 1000 and 800 pixels the clock and the link circle stay at the right end.
        QTest::newRow("wide") << 1600;
        QTest::newRow("1000") << 1000;
        QTest::newRow("800") << 800;
    }
    void clockAndLinkStayAtTheRightEnd() {
        QFETCH(int, width);
        // An unconnected start is enough for the layout checks.
        App app(QByteArray("[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\n"));
        app->resize(width, 700);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.main.get()));
        // Processing the pending events lets the layouts settle before any geometry is read.
        QCoreApplication::processEvents();
        const QWidget* row = app->PanelInfo->parentWidget();
        QVERIFY(app->LabelClock->isVisible());
        QVERIFY(app->ShapeLink->isVisible());
        // The clock ends at the right end of the bar, the circle left of it.
        const QRect clock(app->LabelClock->mapTo(app.main.get(), QPoint()), app->LabelClock->size());
        const QRect circle(app->ShapeLink->mapTo(app.main.get(), QPoint()), app->ShapeLink->size());
        // The clock's right edge is the last pixel of the row that holds PanelInfo.
        QCOMPARE(clock.right(), row->mapTo(app.main.get(), QPoint(row->width() - 1, 0)).x());
        QVERIFY(clock.right() < app->width());
        // The clock keeps a fixed 93×40 size at every width.
        QCOMPARE(clock.size(), QSize(93, 40));
        QVERIFY(circle.right() < clock.left());
        // The circle sits between the end of the toolbar and the clock.
        QVERIFY(circle.left() >= app->ToolBarMain->mapTo(app.main.get(), QPoint(app->ToolBarMain->width(), 0)).x());
        // The panel fills the space behind the last button that fits.
        QCOMPARE(app->PanelInfo->x(), app->ToolBarMain->geometry().right() + 1);
    }

    void leavingAsksOnceAndSaves() {
        {
            App app;
            QSignalSpy saves(app.main.get(), &TFormMain::ConfigSaved);
            // Answering No leaves the window open and saves nothing.
            TP().answers = {QMessageBox::No};
            app->ActionExitExecute();
            QVERIFY(!app->ExitConfirmed);
            QCOMPARE(saves.count(), 0);
            TP().answers = {QMessageBox::Yes};
            app->ActionExitExecute();
            QCOMPARE(TP().messages.size(), 2);
            QCOMPARE(TP().messages[0].text, QString("Вы действительно хотите завершить работу с программой?"));
            QCOMPARE(TP().messages[0].caption, QString("Выход"));
            QCOMPARE(TP().messages[0].defaultButton, QMessageBox::No);
            // Two saves after Yes: ActionExitExecute saves, and so does the close handler it leads
            // to. The saved hour is the 8 of the configuration the start loaded, not init's 7.
            QCOMPARE(saves.count(), 2); // once by the action, once by the close handler
            QVERIFY(ReadFileText(IniPath()).contains("FirstChangeStart=8"));
        }
        TP().Reset();
        {
            App app;
            QSignalSpy saves(app.main.get(), &TFormMain::ConfigSaved);
            TP().answers = {QMessageBox::No};
            // close() asks the same question itself. No makes it return false, and Yes saves once
            // and returns true.
            QVERIFY(!app->close());
            TP().answers = {QMessageBox::Yes};
            QVERIFY(app->close());
            QCOMPARE(TP().messages.size(), 2);
            QCOMPARE(saves.count(), 1);
            // Once confirmed, close() asks nothing more.
            QVERIFY(app->close()); // confirmed: no further question
            QCOMPARE(TP().messages.size(), 2);
        }
    }

    void shutdownAtExit_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("shutdowns");
        QTest::newRow("off") << "0" << 0;
        // The flag is read from the configuration; with 1, exactly one shutdown is asked.
        QTest::newRow("on") << "1" << 1;
    }
    void shutdownAtExit() {
        QFETCH(QString, flag);
        QFETCH(int, shutdowns);
        {
            App app(QStringLiteral("[main]\nShutdownOnExit=%1\n[MySQL]\nComp=127.0.0.1:1\nSavePassword=1\n")
                        .arg(flag)
                        .toUtf8());
            QCOMPARE(TP().shutdowns, 0);
        }
        // No shutdown is asked while the window lives. It comes only when `app` is destroyed at
        // the end of the scope.
        QCOMPARE(TP().shutdowns, shutdowns);
    }
};

ORDAL_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
