#include "cCMDCommands.h"

#include <cstring>

#include <QCoreApplication>
#include <QFileInfo>

#include "uString.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

std::FILE* consoleOutput = stdout;
std::FILE* consoleInput = stdin;

// "%s -%s [-Params]" with the program's file name, all in upper case.
QString usageLine(const QString& command) {
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return QStringLiteral("%1 -%2 [-Params]").arg(program, command).toUpper();
}

} // namespace

TCustomCMDCommand::TCustomCMDCommand() : console_(consoleOutput) {}

// The terminal's escape sequences stand for the console buffer's cursor and fill.
void TCustomCMDCommand::SetCursorPosition(int x, int y) {
  std::fprintf(console_, "\x1b[%d;%dH", y + 1, x + 1);
  std::fflush(console_);
}

void TCustomCMDCommand::ClearScreen() {
  std::fputs("\x1b[2J", console_);
  SetCursorPosition(0, 0);
}

TCMDCommandsList& TCMDCommandsList::Instance() {
  static TCMDCommandsList list;
  return list;
}

TCMDCommandsList::TCMDCommandsList() { items_.append(CommandClassOf<TCMDHelpCommand>()); }

void TCMDCommandsList::Add(const TCMDCommandClass& command) { items_.append(command); }

const TCMDCommandClass* TCMDCommandsList::Find(const QString& name) const {
  for (const TCMDCommandClass& command : items_) {
    if (command.Name == name) return &command;
  }
  return nullptr;
}

void RegisterConsoleCommand(const TCMDCommandClass& command) {
  TCMDCommandsList::Instance().Add(command);
}

const TCMDCommandClass* FindConsoleCommand(const QStringList& arguments) {
  if (arguments.size() < 2) return nullptr;
  const QString& first = arguments.at(1);
  if (first.size() < 2 || (first.front() != '/' && first.front() != '-')) return nullptr;
  return TCMDCommandsList::Instance().Find(first.mid(1));
}

bool RunConsoleCommand(const QStringList& arguments) {
  const TCMDCommandClass* commandClass = FindConsoleCommand(arguments);
  if (!commandClass) return false;
  std::unique_ptr<TCustomCMDCommand> command = commandClass->Create();
  command->SetArguments(arguments);
  PrintProductHeader();
  ConsoleWriteLine();
  command->Execute();
  std::fflush(consoleOutput);
  return true;
}

void SetConsoleStreams(std::FILE* output, std::FILE* input) {
  consoleOutput = output ? output : stdout;
  consoleInput = input ? input : stdin;
}

void ConsoleWriteLine(const QString& text) {
  const QByteArray line = util::StrToOem(text) + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), consoleOutput);
}

bool ConsoleReadLine() {
  std::fflush(consoleOutput);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, consoleInput)) {
    const size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') return true;
  }
  return false;
}

void PrintProductHeader() {
  forms::TFileVersionInfo info;
  try {
    if (!forms::GetExeVersionInfo(info)) return;
  } catch (const std::exception&) {
    return;  // version information that does not read as a version: no header
  }
  ConsoleWriteLine(info.ProductName + QStringLiteral(" [Версія ") + info.FileVersion + ']');
  ConsoleWriteLine(info.CompanyName);
}

QString TCMDHelpCommand::GetDescription() {
  return QStringLiteral("інформація про режими роботи консольного режиму");
}

void TCMDHelpCommand::PrintHelp() {
  ConsoleWriteLine();
  ConsoleWriteLine(QStringLiteral("Інформація про можливості використання програми у "
                                  "консольному режимі."));
  ConsoleWriteLine();
  ConsoleWriteLine(QStringLiteral("Без параметрів:"));
  ConsoleWriteLine(QStringLiteral(" друк списку доступних команд"));
  ConsoleWriteLine(QStringLiteral("Параметр \"назва команди\":"));
  ConsoleWriteLine(QStringLiteral(" друк інформації про певну команду"));
  ConsoleWriteLine(QStringLiteral("Параметр \"HELP\":"));
  ConsoleWriteLine(QStringLiteral(" друк цієї сторінки"));
}

void TCMDHelpCommand::Execute() {
  ConsoleWriteLine();
  ConsoleWriteLine(QStringLiteral("Виконання операцій у консольному режимі."));
  ConsoleWriteLine();
  ConsoleWriteLine(QStringLiteral("Інформація"));
  ConsoleWriteLine();
  const QString topic = Arguments().value(2);
  const TCMDCommandsList& commands = TCMDCommandsList::Instance();
  if (topic.isEmpty()) {
    ConsoleWriteLine(usageLine(QStringLiteral("COMMAND")));
    ConsoleWriteLine();
    ConsoleWriteLine(QStringLiteral("Ключ -COMMAND одна з операцій: "));
    for (const TCMDCommandClass& command : commands.Items())
      ConsoleWriteLine(QStringLiteral("  -") + command.Name.toUpper() + QStringLiteral("   ") +
                       command.Description);
  } else if (const TCMDCommandClass* command = commands.Find(topic)) {
    ConsoleWriteLine(usageLine(command->Name));
    if (command->PrintHelp) command->PrintHelp();
    ConsoleWriteLine();
  } else {
    ConsoleWriteLine(QStringLiteral("Команда ") + topic + QStringLiteral(" не підтримується."));
    ConsoleWriteLine(QStringLiteral("Скористайтесь командою HELP щоб дізнатись які команди "
                                    "доступні в командному режимі."));
  }
  ConsoleWriteLine();
  ConsoleWriteLine();
  ConsoleWriteLine(QStringLiteral("Для завершення натисніть [Enter]"));
  ConsoleReadLine();
}

} // namespace shell
