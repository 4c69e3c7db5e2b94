// The settings file opened as the window opens it, and nothing more: the
// store's own key derivation and SQLCipher's first page read, in a program
// that loads what the store needs. The window opens the file on a thread
// beside Qt's start, so its start-up cannot be shorter than this program's
// run. Usage: quorlan_window_open FILE, the password in QUORLAN_DB_PASSWORD.

#include "store/app_error.h"
#include "store/connection.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* password = std::getenv("QUORLAN_DB_PASSWORD");
    if (argc != 2 || !password) {
        std::fputs("usage: QUORLAN_DB_PASSWORD=... quorlan_window_open FILE\n", stderr);
        return 2;
    }
    try {
        quorlan::Connection connection;
        connection.Open(QString::fromLocal8Bit(argv[1]), QString::fromUtf8(password),
                        quorlan::DeploymentSettings::kDefaultBusyTimeoutMs);
    } catch (const quorlan::AppError& error) {
        std::fprintf(stderr, "quorlan_window_open: %s\n", error.what());
        return 1;
    }
    return 0;
}
