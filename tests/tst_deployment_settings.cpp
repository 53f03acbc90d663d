// Where the client looks for its deployment settings (ovidor.ini): the
// working directory, beside the executable, the user's configuration folder,
// the machine's configuration folders; the first file found counts.

#include "app/DeploymentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Points the per-user and per-machine XDG configuration folders and the working directory at a
// temporary tree before each test, writes ovidor.ini files into chosen places, and checks which
// one DeploymentSettings::load reads.
class tst_DeploymentSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchOrder();
    void firstFileFound_data();
    void firstFileFound();
    void plainHttpFallbackKey_data();
    void plainHttpFallbackKey();

private:
    // The folder of each place ("work", "user", "machine").
    QString folder(const QString &place) const;
    // Puts the place's name into ConfigHost, so the host that is read shows which file won. Extra
    // lines are appended inside the [Server] section.
    void writeSettings(const QString &place, const QByteArray &extra = {});

    QTemporaryDir m_root;
    QString m_oldCurrent;
    // Saved in init and put back in cleanup, so the fake folders do not leak into other tests.
    QByteArray m_oldConfigHome, m_oldConfigDirs;
};

void tst_DeploymentSettings::init()
{
    QVERIFY(m_root.isValid());
    // The user and machine places are the ovidor subfolders of the two XDG roots set below.
    for (const char *dir : {"work", "home-config/ovidor", "machine-config/ovidor"})
        QVERIFY(QDir(m_root.path()).mkpath(QLatin1String(dir)));
    m_oldCurrent = QDir::currentPath();
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_oldConfigDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("home-config"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root.filePath(QStringLiteral("machine-config"))));
    // Makes "work" the working directory, which is the first candidate.
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("work"))));
}

void tst_DeploymentSettings::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    qputenv("XDG_CONFIG_DIRS", m_oldConfigDirs);
    for (const QString &place : {QStringLiteral("work"), QStringLiteral("user"), QStringLiteral("machine")})
        QFile::remove(QDir(folder(place)).filePath(QStringLiteral("ovidor.ini")));
}

QString tst_DeploymentSettings::folder(const QString &place) const
{
    if (place == QLatin1String("user"))
        return m_root.filePath(QStringLiteral("home-config/ovidor"));
    if (place == QLatin1String("machine"))
        return m_root.filePath(QStringLiteral("machine-config/ovidor"));
    // Any name other than "user" or "machine", "work" included, maps to the working folder.
    return m_root.filePath(QStringLiteral("work"));
}

void tst_DeploymentSettings::writeSettings(const QString &place, const QByteArray &extra)
{
    QFile f(QDir(folder(place)).filePath(QStringLiteral("ovidor.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Server]\nConfigHost=" + place.toUtf8() + ".example:8443\nAuthUser=Ovidor\nAuthPassPhrase=x\nWebAccessHost=w\n" + extra);
}

void tst_DeploymentSettings::searchOrder()
{
    // The folder beside the executable is the second candidate, but no test writes a file there.
    const QStringList expected{
        QDir(folder(QStringLiteral("work"))).filePath(QStringLiteral("ovidor.ini")),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ovidor.ini")),
        QDir(folder(QStringLiteral("user"))).filePath(QStringLiteral("ovidor.ini")),
        QDir(folder(QStringLiteral("machine"))).filePath(QStringLiteral("ovidor.ini")),
    };
    QCOMPARE(DeploymentSettings::defaultCandidates(), expected);
}

void tst_DeploymentSettings::firstFileFound_data()
{
    QTest::addColumn<QStringList>("placesWithAFile");
    QTest::addColumn<QString>("read"); // empty: none found
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("machine only") << QStringList{"machine"} << "machine";
    QTest::newRow("user before machine") << QStringList{"user", "machine"} << "user";
    // With all three files present, the working directory wins.
    QTest::newRow("working directory before user") << QStringList{"work", "user", "machine"} << "work";
}

void tst_DeploymentSettings::firstFileFound()
{
    QFETCH(QStringList, placesWithAFile);
    QFETCH(QString, read);
    for (const QString &place : placesWithAFile)
        writeSettings(place);
    const DeploymentSettings s = DeploymentSettings::load();
    // fileFound must be true exactly when the row expects a file to be read.
    QCOMPARE(s.fileFound(), !read.isEmpty());
    if (read.isEmpty()) {
        // The message names every place searched.
        const QString problem = s.serverSettingsProblem();
        for (const QString &place : {QStringLiteral("work"), QStringLiteral("user"), QStringLiteral("machine")})
            QVERIFY2(problem.contains(QDir::toNativeSeparators(folder(place))), qPrintable(problem));
        return;
    }
    QCOMPARE(s.path(), QDir(folder(read)).filePath(QStringLiteral("ovidor.ini")));
    // For example, the "user before machine" row must read "user.example:8443".
    QCOMPARE(s.configHost(), read + QStringLiteral(".example:8443"));
    QCOMPARE(s.serverSettingsProblem(), QString());
}

void tst_DeploymentSettings::plainHttpFallbackKey_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("problem");
    // Without the key, plain HTTP stays allowed and no problem is reported. "Off" and the padded "
    // no " show that capitals and surrounding spaces are accepted.
    QTest::newRow("absent") << QByteArray() << true << false;
    QTest::newRow("0") << QByteArray("PlainHttpFallback=0\n") << false << false;
    QTest::newRow("Off") << QByteArray("PlainHttpFallback=Off\n") << false << false;
    QTest::newRow("no, padded") << QByteArray("PlainHttpFallback= no \n") << false << false;
    QTest::newRow("1") << QByteArray("PlainHttpFallback=1\n") << true << false;
    QTest::newRow("yes") << QByteArray("PlainHttpFallback=yes\n") << true << false;
    // A value that is neither stops the login with a message instead of
    // guessing what the deployment wanted.
    QTest::newRow("2") << QByteArray("PlainHttpFallback=2\n") << true << true;
}

void tst_DeploymentSettings::plainHttpFallbackKey()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, allowed);
    QFETCH(bool, problem);
    writeSettings(QStringLiteral("work"), line);
    const DeploymentSettings s = DeploymentSettings::load();
    QCOMPARE(s.plainHttpFallback(), allowed);
    QCOMPARE(s.serverSettingsProblem().contains(QStringLiteral("PlainHttpFallback")), problem);
}

QTEST_GUILESS_MAIN(tst_DeploymentSettings)
#include "tst_deployment_settings.moc"
