// The floor of the settings window's memory: the bare window of
// bare_window.cpp that also opens a settings file with SQLCipher, reads
// the newest row as the stock tool does and keeps the file open until it
// ends. Usage: quorlan_bare_window_open FILE, the password in
// QUORLAN_DB_PASSWORD.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

sqlite3* OpenKeyedAndRead(const char* path, const char* password)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_key(db, password, static_cast<int>(std::strlen(password))) != SQLITE_OK
        || sqlite3_exec(db, "SELECT * FROM Config WHERE Id = (SELECT max(Id) FROM Config)", nullptr, nullptr, nullptr)
               != SQLITE_OK) {
        std::fprintf(stderr, "quorlan_bare_window_open: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        std::exit(1);
    }
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    const char* password = std::getenv("QUORLAN_DB_PASSWORD");
    if (argc != 2 || !password) {
        std::fputs("usage: QUORLAN_DB_PASSWORD=... quorlan_bare_window_open FILE\n", stderr);
        return 2;
    }
    sqlite3* db = OpenKeyedAndRead(argv[1], password);
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new QLineEdit(QStringLiteral("text"), &window));
    layout->addWidget(new QCheckBox(QStringLiteral("check"), &window));
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    const int status = app.exec();
    sqlite3_close(db);
    return status;
}
