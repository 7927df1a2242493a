#include "cEventMessager.h"

#include <QLoggingCategory>
#include <QSysInfo>

#include "NotifyChannel.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "Variables.h"
#include "cExceptions.h"
#include "cVarsShared.h"
#include "uRealizeMainFormInterfaces.h"

Q_LOGGING_CATEGORY(lcMessenger, "tavn.messenger", QtInfoMsg)

namespace shell {

namespace {

// The server's channel of notices (pck_vkt_messager.channel_name).
const QString kChannel = QStringLiteral("tavn_data_event");

QString keyOf(const TDataEventMessage& message) {
  return FormatMessage(message);
}

} // namespace

bool IsEmptyMessage(const TDataEventMessage& message) {
  return message.Kind.trimmed().isEmpty() || message.Name.trimmed().isEmpty() ||
         message.Action.trimmed().isEmpty();
}

QString FormatMessage(const TDataEventMessage& message) {
  TAVN_DEVELOPER_CHECK(!IsEmptyMessage(message), QStringLiteral("Порожнє повідомлення"));
  return message.Kind + QLatin1Char('#') + message.Name + QLatin1Char('#') + message.Action;
}

bool ParseMessage(const QString& text, TDataEventMessage& message) {
  if (text.isEmpty() || text.size() > TEventMessager::kMaxMessageLength) return false;
  const QStringList parts = text.split(QLatin1Char('#'));
  if (parts.size() < 3) return false;
  const TDataEventMessage parsed{parts[0], parts[1], parts[2]};
  if (IsEmptyMessage(parsed)) return false;
  message = parsed;
  return true;
}

void TDictionaryListener::HandleDataEvent(const TDataEventMessage& message) {
  if (message.Kind != QLatin1StringView("TD") || message.Action != QLatin1StringView("DR"))
    return;
  if (collection_)
    collection_->MarkChanged(message.Name);
  else
    dict::MarkDictionaryChanged(message.Name);
}

TEventMessager::TEventMessager(ora::TOracleSession* session, QObject* parent)
    : QObject(parent), session_(session) {
  TAVN_DEVELOPER_CHECK(session, QStringLiteral("Не задано сесію бази даних"));
  computerName_ = QSysInfo::machineHostName().left(256);
  if (computerName_.isEmpty())
    throw EUkrException(QStringLiteral("Неможливо отримати ім'я комп'ютера."));
  channel_ = std::make_unique<ora::TNotifyChannel>(session);
  connect(channel_.get(), &ora::TNotifyChannel::Notified, this,
          [this](const QString&, const QString& payload, int senderPid) {
            // What this workstation sent comes back to it: it knows already.
            if (senderPid != channel_->BackendPid()) ReceiveMessage(payload.trimmed());
          });
  // A coarse timer may fire up to 5 % early, and a notice would then be handed on before its
  // quiet period is over.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kQuietPeriodMs);
  connect(&timer_, &QTimer::timeout, this, [this] { timerTick(); });
}

TEventMessager::~TEventMessager() { ClearQueue(); }

void TEventMessager::Activate() { channel_->Listen(kChannel); }

bool TEventMessager::Active() const { return channel_->Active(); }

void TEventMessager::Deactivate() { channel_->Close(); }

void TEventMessager::SendMessage(const TDataEventMessage& message) {
  try {
    if (!channel_->Active()) Activate();
    lastSent_ = FormatMessage(message);
    ora::VariableSet variables;
    variables.DeclareVariable(QStringLiteral("i_message"), ora::VarType::String);
    variables.SetVariable(QStringLiteral("i_message"), lastSent_);
    variables.DeclareVariable(QStringLiteral("i_machine"), ora::VarType::String);
    variables.SetVariable(QStringLiteral("i_machine"), computerName_);
    channel_->Execute(QStringLiteral("begin\r\n  pck_vkt_messager.broadcast_message(i_message => "
                                     ":i_message, i_machine => :i_machine );\r\nend;"),
                      variables);
  } catch (const std::exception& e) {
    // The others rebuild their lists later than they might; nothing here is the user's to fix.
    qCWarning(lcMessenger) << "a change notice was not sent:" << e.what();
    lastSent_.clear();
  }
}

void TEventMessager::ReceiveMessage(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  TDataEventMessage message;
  if (!ParseMessage(text, message)) {
    qCInfo(lcMessenger) << "a malformed change notice was dropped";
    return;
  }
  const QString key = keyOf(message);
  if (!queued_.contains(key)) {
    queued_.insert(key);
    queue_.append(message);
  }
  timer_.stop();
  timer_.start();
}

void TEventMessager::timerTick() {
  timer_.stop();
  // Taken one by one: a handler may cause notices of its own.
  while (!queue_.isEmpty()) {
    const TDataEventMessage message = queue_.takeFirst();
    queued_.remove(keyOf(message));
    TAVN_DEVELOPER_CHECK(OnReceive, QStringLiteral("Не визначено обробник повідомлень, "
                                                   "прийнятих від сервера"));
    OnReceive(message);
  }
}

void TEventMessager::ClearQueue() {
  queue_.clear();
  queued_.clear();
}

} // namespace shell
