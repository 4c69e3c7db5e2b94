#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace quorlan::test_support {

// The test's screen reader: atspi_reader, a client of the accessibility bus
// in a process of its own, whose lines (one an event or an object, fields
// apart by tabs) the test reads as they come. The test's own event loop
// runs while it waits, so that Qt answers the reader's questions.
class ScreenReader {
public:
    // Far beyond what the bus takes; only a reader that hears nothing waits so long.
    static constexpr int kPatienceMs = 30000;

    ScreenReader()
    {
        // The session bus, the display and the runtime folder of this test's run.
        QProcessEnvironment environment;
        const QProcessEnvironment ours = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"})
            environment.insert(QLatin1String(name), ours.value(QLatin1String(name)));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    ~ScreenReader() { Stop(); }

    // Ends the reader, answering its last questions meanwhile.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, kPatienceMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Starts listening, and waits until the reader hears this process's
    // program on the bus.
    bool Listen()
    {
        process_.start(QStringLiteral(QUORLAN_ATSPI_READER), {});
        if (!WaitFor([](const QStringList& line) { return line.value(0) == QLatin1String("ready"); }))
            return false;
        Tell("find " + QByteArray::number(QCoreApplication::applicationPid()));
        return WaitFor([](const QStringList& line) { return line.value(0) == QLatin1String("found"); }).has_value();
    }

    // The objects of the program's windows, as lines "node DEPTH ROLE NAME
    // DESCRIPTION TEXT".
    std::vector<QStringList> Tree()
    {
        const std::size_t from = next_;
        Tell("tree");
        std::vector<QStringList> nodes;
        if (!WaitFor([](const QStringList& line) { return line.value(0) == QLatin1String("end"); }))
            return nodes;
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].value(0) == QLatin1String("node"))
                nodes.push_back(lines_[i]);
        }
        return nodes;
    }

    // The first line that matches after the one the last wait found, once
    // it has come.
    std::optional<QStringList> WaitFor(const std::function<bool(const QStringList&)>& matches)
    {
        std::optional<QStringList> found;
        // Whether it came is what found says.
        (void)QTest::qWaitFor(
            [&] {
                Read();
                for (; next_ < lines_.size() && !found; ++next_) {
                    if (matches(lines_[next_]))
                        found = lines_[next_];
                }
                return found.has_value() || process_.state() == QProcess::NotRunning;
            },
            kPatienceMs);
        return found;
    }

    // Every event heard so far, as lines "event TYPE ROLE NAME DETAIL1 DETAIL2 DATA".
    std::vector<QStringList> Events() const
    {
        std::vector<QStringList> events;
        for (const QStringList& line : lines_) {
            if (line.value(0) == QLatin1String("event"))
                events.push_back(line);
        }
        return events;
    }

private:
    void Tell(const QByteArray& command) { process_.write(command + '\n'); }

    void Read()
    {
        pending_ += process_.readAllStandardOutput();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            lines_.push_back(QString::fromUtf8(pending_.left(end)).split(u'\t'));
            pending_.remove(0, end + 1);
        }
    }

    QProcess process_;
    QByteArray pending_;
    std::vector<QStringList> lines_;
    // Where the next wait starts looking.
    std::size_t next_ = 0;
};

} // namespace quorlan::test_support
