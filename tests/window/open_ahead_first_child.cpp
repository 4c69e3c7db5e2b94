// The child side of OpenAheadBeforeTheApplication: starts the settings
// file's open ahead before anything else of Qt has run, as the
// window's main() does; then another thread makes a Qt object (as the
// open's thread may, reading the file or reporting a failure) and stays
// alive while the application is made; Qt's messages are printed,
// and then the open's outcome. Usage: the file's path as the argument, its
// password in QUORLAN_DB_PASSWORD.

#include "store/app_error.h"
#include "store/connection.h"
#include "store/open_ahead.h"

#include <QApplication>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

void PrintMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::printf("toolkit: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* password = std::getenv("QUORLAN_DB_PASSWORD");
    quorlan::OpenAhead ahead(QString::fromLocal8Bit(argv[1]), QString::fromUtf8(password ? password : ""), 200);

    std::promise<void> made;
    std::promise<void> done;
    std::thread other([&made, finished = done.get_future()] {
        const QObject object;
        made.set_value();
        finished.wait();
    });
    made.get_future().wait();
    qInstallMessageHandler(PrintMessage);
    {
        QApplication app(argc, argv);
        std::printf("application made\n");
    }
    done.set_value();
    other.join();

    quorlan::Connection connection;
    try {
        connection = ahead.Take();
        std::printf("opened\n");
    } catch (const quorlan::AppError&) {
        std::printf("refused\n");
    }
    return 0;
}
