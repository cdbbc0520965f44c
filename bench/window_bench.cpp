// The cost of one DES click in the window as its log grows, and the memory
// the log takes: clicks Button1 until the log holds 0, 1,000 and 10,000
// protocols and times the clicks at each level, repaint included. With
// --long-line, it pastes one line of KIB kibibytes without a break into a
// fresh window and times the paste and the DES click after it.
//   window_bench [LEVEL...]          (default 0 1000 10000)
//   window_bench --long-line KIB...
#include "ResidentMemory.h"
#include "des/Des.h"
#include "shell/Unit1.h"
#include "pubkey/Generator.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int longLines(int count, char **sizes)
{
    std::printf("%10s %14s %14s\n", "line (KiB)", "paste (ms)", "click (ms)");
    for (int i = 0; i < count; ++i) {
        const long kib = std::atol(sizes[i]);
        Generator generator;
        TForm1 form(generator);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
        const QString line(static_cast<qsizetype>(kib) * 1024, QLatin1Char('x'));
        auto start = std::chrono::steady_clock::now();
        memo->insertPlainText(line);
        QApplication::processEvents();
        const double paste = msSince(start);
        start = std::chrono::steady_clock::now();
        form.findChild<QPushButton *>("Button1")->click();
        QApplication::processEvents();
        std::printf("%10ld %14.0f %14.0f\n", kib, paste, msSince(start));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--long-line") == 0)
        return longLines(argc - 2, argv + 2);
    std::vector<long> levels;
    for (int i = 1; i < argc; ++i)
        levels.push_back(std::atol(argv[i]));
    if (levels.empty())
        levels = {0, 1000, 10000};

    Generator generator;
    TForm1 form(generator);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QPushButton *des = form.findChild<QPushButton *>("Button1");

    constexpr int timedClicks = 25;
    const long baseKiB = residentKiB();
    long clicks = 0;
    std::printf("%10s %14s %14s %12s\n", "clicks", "click (ms)", "RSS (MiB)", "bytes/line");
    for (const long level : levels) {
        while (clicks < level) {
            des->click();
            ++clicks;
        }
        QApplication::processEvents();
        std::vector<double> times;
        for (int i = 0; i < timedClicks; ++i) {
            const auto start = std::chrono::steady_clock::now();
            des->click();
            QApplication::processEvents(); // the repaint that shows the new lines
            times.push_back(msSince(start));
        }
        clicks += timedClicks;
        std::nth_element(times.begin(), times.begin() + timedClicks / 2, times.end());
        const long kib = residentKiB();
        const double lines = double(desProtocolLines) * static_cast<double>(clicks);
        std::printf("%10ld %14.3f %14.1f %12.0f\n", level, times[timedClicks / 2], kib / 1024.0,
                    (kib - baseKiB) * 1024.0 / lines);
        std::fflush(stdout);
    }
    return 0;
}
