// Change notices between the workstations of one installation. A notice is a TDataEventMessage
// (kind, name, action) sent as the text "kind#name#action" ("TD#CABINET#DR": the dictionary
// CABINET changed). TEventMessager is both ends: it sends through the server package
// pck_vkt_messager and receives what the server passes on, over a connection of its own that
// listens (TNotifyChannel); what arrives waits in a queue without duplicates until no notice
// has come for the quiet period (1000 ms), and is then handed to OnReceive in arrival order.
// TDictionaryListener turns a dictionary notice into a rebuild of that dictionary at its next
// use. The main window owns one messenger and its listeners.
// A listening connection that is lost (the server ended it, the network dropped) is made
// again after a pause that doubles with each failed try (1 s up to 1 min), quietly: the user
// hears of it only through the main connection. Notices sent meanwhile are gone, so once it
// listens again OnResumed tells the listeners to take everything as changed.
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
  // Notices may have been missed (the listening connection was lost for a while): whatever
  // the listener keeps from the server is to be read again.
  virtual void HandleMissedEvents() {}
};

// Marks the dictionary of a ("TD", name, "DR") notice changed, without telling anyone; other
// notices are not its business. The collection is the main window's unless one is given.
class TDictionaryListener : public IDataEventListener {
 public:
  explicit TDictionaryListener(dict::TDictVarCollection* collection = nullptr)
      : collection_(collection) {}
  void HandleDataEvent(const TDataEventMessage& message) override;
  // Every dictionary is rebuilt at its next use.
  void HandleMissedEvents() override;

 private:
  dict::TDictVarCollection* collection_;
};

class TEventMessager : public QObject {
  Q_OBJECT
 public:
  // The longest notice text: the server refuses longer ones, so the receiving side drops them.
  static constexpr int kMaxMessageLength = 1000;
  static constexpr int kQuietPeriodMs = 1000;
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLongestRetryMs = 60000;

  // Raises "Неможливо отримати ім'я комп'ютера." when the computer has no name.
  explicit TEventMessager(ora::TOracleSession* session, QObject* parent = nullptr);
  ~TEventMessager() override;

  // Receives the notices that have waited out the quiet period.
  std::function<void(const TDataEventMessage&)> OnReceive;
  // Listening again after the connection was lost: notices may have been missed.
  std::function<void()> OnResumed;

  // Starts listening (connecting as the session's user); raises when it cannot.
  void Activate();
  bool Active() const;
  // Stops listening (at logoff: the next user listens as himself), and trying to listen again.
  void Deactivate();
  // Whether a lost connection is being made again, and the pause before the next try.
  bool Reconnecting() const { return retry_.isActive(); }
  int RetryDelay() const { return retryDelay_; }
  // The first and the longest pause between tries (the tests shorten them).
  void SetRetryDelays(int firstMs, int longestMs);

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
  void channelLost();
  void retryListening();

  ora::TOracleSession* session_;
  QString computerName_;
  QString lastSent_;
  std::unique_ptr<ora::TNotifyChannel> channel_;
  QTimer timer_;
  // Listening is wanted from Activate until Deactivate; a lost channel is then made again.
  bool wanted_ = false;
  QTimer retry_;
  int firstRetryMs_ = kFirstRetryMs;
  int longestRetryMs_ = kLongestRetryMs;
  int retryDelay_ = kFirstRetryMs;
  QList<TDataEventMessage> queue_;
  QSet<QString> queued_;
};

} // namespace shell
