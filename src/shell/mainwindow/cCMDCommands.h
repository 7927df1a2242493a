// Console commands: "tavn -help" (or "/help") runs a command on the terminal instead of the
// windows and ends the program. Nothing here needs a display: a command runs under a
// QCoreApplication, before any window or database module exists.
//
// A command is a class derived from TCustomCMDCommand with three static members (the name
// typed after "/" or "-", a one-line description, its help page) and Execute. Its unit
// registers it once at start-up:
//   shell::RegisterConsoleCommand<TCMDBackUpCommand>();
// The dispatcher takes the first registered command whose name equals the first argument
// after its "/" or "-" exactly (letter case counts).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

class TCustomCMDCommand {
 public:
  TCustomCMDCommand();
  virtual ~TCustomCMDCommand() = default;

  // Does the command's work, reading its further arguments itself (Arguments(), from the
  // second on) and writing through ConsoleWriteLine.
  virtual void Execute() = 0;

  // The whole command line, the program first.
  const QStringList& Arguments() const { return arguments_; }
  void SetArguments(const QStringList& arguments) { arguments_ = arguments; }

  // For commands that draw a progress display on the terminal.
  void SetCursorPosition(int x, int y);
  void ClearScreen();

 protected:
  std::FILE* Console() const { return console_; }

 private:
  std::FILE* console_;
  QStringList arguments_;
};

// A registered command: what the class says of itself, and how to make one.
struct TCMDCommandClass {
  QString Name;
  QString Description;
  std::function<void()> PrintHelp;
  std::function<std::unique_ptr<TCustomCMDCommand>()> Create;
};

// The registry of commands, in registration order; "help" is always the first.
class TCMDCommandsList {
 public:
  static TCMDCommandsList& Instance();
  void Add(const TCMDCommandClass& command);
  const QList<TCMDCommandClass>& Items() const { return items_; }
  // The command of exactly that name, or null.
  const TCMDCommandClass* Find(const QString& name) const;

 private:
  TCMDCommandsList();
  QList<TCMDCommandClass> items_;
};

template <typename Command>
TCMDCommandClass CommandClassOf() {
  return {Command::GetName(), Command::GetDescription(), &Command::PrintHelp,
          [] { return std::unique_ptr<TCustomCMDCommand>(new Command()); }};
}

void RegisterConsoleCommand(const TCMDCommandClass& command);
template <typename Command>
void RegisterConsoleCommand() {
  RegisterConsoleCommand(CommandClassOf<Command>());
}

// The command the command line (program first) asks for: its first argument is "/" or "-"
// followed by a registered name. Null for any other command line ("-" alone, "+", "-HELP").
const TCMDCommandClass* FindConsoleCommand(const QStringList& arguments);
// Runs the command the command line names: the product header, an empty line, the command.
// False, with nothing done, when it names none. An exception of the command passes on.
bool RunConsoleCommand(const QStringList& arguments);

// Where console output goes and input comes from (the terminal; tests may point them at
// files).
void SetConsoleStreams(std::FILE* output, std::FILE* input);
// One line on the terminal, Ukrainian "І"/"і" written as Latin letters (StrToOem).
void ConsoleWriteLine(const QString& text = {});
// Reads one line; false at the end of input.
bool ConsoleReadLine();
// "<ProductName> [Версія <FileVersion>]" and the company, when the program has version
// information.
void PrintProductHeader();

// "help": the list of commands, or the help page of one.
class TCMDHelpCommand : public TCustomCMDCommand {
 public:
  static QString GetName() { return QStringLiteral("help"); }
  static QString GetDescription();
  static void PrintHelp();
  void Execute() override;
};

} // namespace shell
