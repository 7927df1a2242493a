// Change notices between the workstations of one installation. A notice is a TDataEventMessage
// (kind, name, action) sent as the text "kind#name#action" ("TD#CABINET#DR": the dictionary
// CABINET changed). TEventMessager is both ends: it sends through the server package
// pck_vkt_messager and receives what the server passes on, over a connection of its own that
// listens (TNotifyChannel); what arrives waits in a queue without duplicates until no notice
// has come for the quiet period (1000 ms), and is then handed to OnReceive in arrival order.
// TDictionaryListener turns a dictionary notice into a rebuild of that dictionary at its next
// use. The main window owns one messenger and its listeners.
#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "uTypesShared.h"

namespace ora {
class TOracleSession;
class TNotifyChannel;
} // namespace ora

namespace dict {
class TDictVarCollection;
} // namespace dict

namespace shell {

using util::TDataEventMessage;

// A notice with a field that is blank after trimming is empty: never sent nor dispatched.
bool IsEmptyMessage(const TDataEventMessage& message);
// "kind#name#action".
QString FormatMessage(const TDataEventMessage& message);
// The three fields of a received text; anything after a third "#" is dropped. False for a
// text without two "#", with a blank field, or longer than the server sends.
bool ParseMessage(const QString& text, TDataEventMessage& message);

class IDataEventListener {
 public:
  virtual ~IDataEventListener() = default;
  virtual void HandleDataEvent(const TDataEventMessage& message) = 0;
};

// Marks the dictionary of a ("TD", name, "DR") notice changed, without telling anyone; other
// notices are not its business. The collection is the main window's unless one is given.
class TDictionaryListener : public IDataEventListener {
 public:
  explicit TDictionaryListener(dict::TDictVarCollection* collection = nullptr)
      : collection_(collection) {}
  void HandleDataEvent(const TDataEventMessage& message) override;

 private:
  dict::TDictVarCollection* collection_;
};

class TEventMessager : public QObject {
  Q_OBJECT
 public:
  // The longest notice text: the server refuses longer ones, so the receiving side drops them.
  static constexpr int kMaxMessageLength = 1000;
  static constexpr int kQuietPeriodMs = 1000;

  // Raises "Неможливо отримати ім'я комп'ютера." when the computer has no name.
  explicit TEventMessager(ora::TOracleSession* session, QObject* parent = nullptr);
  ~TEventMessager() override;

  // Receives the notices that have waited out the quiet period.
  std::function<void(const TDataEventMessage&)> OnReceive;

  // Starts listening (connecting as the session's user); raises when it cannot.
  void Activate();
  bool Active() const;
  // Stops listening (at logoff: the next user listens as himself).
  void Deactivate();

  // Sends the notice to the other workstations. Listening is started first when it stopped.
  // Every error is logged and swallowed: the notice is then lost.
  void SendMessage(const TDataEventMessage& message);
  // A text that arrived: queued unless an equal notice waits already; the quiet period starts
  // again. Blank, malformed and oversized texts are dropped.
  void ReceiveMessage(const QString& text);
  void ClearQueue();
  int QueueCount() const { return int(queue_.size()); }

  QString ComputerName() const { return computerName_; }
  QString LastSent() const { return lastSent_; }
  void SetQuietPeriod(int milliseconds) { timer_.setInterval(milliseconds); }
  ora::TNotifyChannel* Channel() const { return channel_.get(); }

 private:
  void timerTick();

  ora::TOracleSession* session_;
  QString computerName_;
  QString lastSent_;
  std::unique_ptr<ora::TNotifyChannel> channel_;
  QTimer timer_;
  QList<TDataEventMessage> queue_;
  QSet<QString> queued_;
};

} // namespace shell
