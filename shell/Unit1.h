#pragma once

#include "commands/Commands.h"
#include "MemoLog.h"

#include <QWidget>

#include <cstdint>
#include <string>

class CommandButton;
class Generator;
class Memo;

// The main window: the log Memo1 and a button for each worked example.
// Every button runs its example synchronously; an error the example raises is
// reported in a message box and the window goes on.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The buttons run the commands of the table, in its order; generator is
    // the run's one source of draws. Both must outlive the window.
    explicit TForm1(Generator &generator, const CommandTable &commands = programCommands(),
                    QWidget *parent = nullptr);

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void LOG(const std::string &s);
    std::uint32_t NOD(std::uint32_t a, std::uint32_t b) const;
    std::int32_t Evklid(std::int32_t a, std::int32_t b) const;
    void Button3Click(QObject *Sender);

private:
    using Handler = void (TForm1::*)(QObject *);

    // The one place where clicks are dispatched and errors caught.
    void dispatch(Handler handler, QObject *sender);
    void reportError(const std::string &message);
    void runCommand(std::size_t index);

    CommandButton *Button1;
    Memo *Memo1;
    CommandButton *Button2;
    CommandButton *Button3;

    MemoLog memoLog_;
    Generator &generator_;
    const CommandTable &commands_;
};
