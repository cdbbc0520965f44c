#pragma once

#include "commands/Commands.h"
#include "MemoLog.h"
#include "ProtocolFile.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CommandButton;
class QAction;
class Generator;
class Memo;

// The main window: the log Memo1 and a button for each worked example.
// Every button runs its example synchronously; an error the example raises is
// reported in a message box and the window goes on. Ctrl+S, or the first
// entry of the log's context menu, saves the log to a file; the second,
// "Вариант…", chooses the variant of the clicks after it; the third,
// "Пояснения", checked, makes the clicks after it append explained
// protocols, each number followed by how it follows; Ctrl+Z and the
// redo keys act on the log wherever the focus is.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The buttons run the commands of the table, in its order; generator is
    // the run's one source of draws. Both must outlive the window.
    explicit TForm1(Generator &generator, const CommandTable &commands = programCommands(),
                    QWidget *parent = nullptr);

    // Each button's click: its command of the table.
    void Button1Click();
    void Button2Click();
    void LOG(const std::string &s);
    std::uint32_t NOD(std::uint32_t a, std::uint32_t b) const;
    std::int32_t Evklid(std::int32_t a, std::int32_t b) const;
    void Button3Click();

    // Works the examples for variant instead of the student's, and names it
    // in the title.
    void setVariant(std::int32_t variant);

    // Where the user chose to save the log; nothing when they cancelled.
    struct SaveTarget {
        QString fileName;
        ProtocolEncoding encoding = ProtocolEncoding::Utf8;
    };
    // Asks where to save the log, starting from the suggested file.
    using SaveDialog = std::function<std::optional<SaveTarget>(QWidget *parent, const QString &suggested)>;
    // Replaces the platform's save dialog, as the tests do.
    void setSaveDialog(SaveDialog dialog);

    // Asks for a file and writes the log's text, as it stands, to it. A
    // failure is reported in a message box and changes nothing: the file
    // keeps what it held, the log goes on.
    void saveProtocol();

    // Asks for a variant in a dialog; when one is given, the clicks after
    // it work that variant, as with setVariant. The log keeps its text.
    void chooseVariant();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The command of the table each button runs, by its place.
    enum : std::size_t { Button1Command, Button2Command, Button3Command };

    // Runs a command of the table, its lines appended as one batch; the one
    // place where a click's error is caught, and reported after the lines
    // before it.
    void runCommand(std::size_t index);
    void reportError(const std::string &message);

    CommandButton *Button1;
    Memo *Memo1;
    CommandButton *Button2;
    CommandButton *Button3;

    QAction *explanations_;
    MemoLog memoLog_;
    Generator &generator_;
    const CommandTable &commands_;
    std::int32_t variant_ = defaultVariant;
    SaveDialog saveDialog_;
    QString lastSaved_; // the file of the last save, where the next one starts
};
