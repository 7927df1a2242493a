// The smart card's reader and PIN dialog, driven as a user drives it: the OK rules of its three
// pages, the captions, double click in the list, and, against the tests' pcscd with the virtual
// reader and our card, the questions the card cryptographer asks through it: the reader list,
// the PIN asked again after a wrong one, a blocked card unlocked from the PIN page.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#include "DialogResponder.h"
#include "PcscSandbox.h"
#include "SmrtCard.h"
#include "TestMain.h"
#include "VirtualCard.h"
#include "fReaders.h"

using exchange::TfrmReaders;
using tavn::crovan::test::CardApplet;
using tavn::crovan::test::CardProfile;
using tavn::crovan::test::PcscSandbox;
using tavn::crovan::test::VirtualCard;
using tavn::crypto::TSCardType;
using tavn::crypto::TSmartCard;

namespace {

void clickItem(QListWidget* list, int row, bool twice = false) {
  const QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

std::unique_ptr<TfrmReaders> shownForm(TSmartCard* owner, TfrmReaders::TPage page) {
  std::unique_ptr<TfrmReaders> form(forms::CreateForm<TfrmReaders>(nullptr, owner));
  form->SetActivePage(page);
  form->show();
  return form;
}

} // namespace

class TestReaders : public QObject {
  Q_OBJECT

  std::array<std::unique_ptr<VirtualCard>, 2> cards_;
  // What the responder saw, in order: "PIN", "UNLOCK", "READERS" or a message's text.
  QStringList seen_;

  // Skips where the machine cannot run pcscd; fails where it could but it did not come up.
  static bool cardsReady() {
    auto& sandbox = PcscSandbox::instance();
    if (sandbox.cannotRun()) {
      QTest::qSkip(sandbox.reason().c_str(), __FILE__, __LINE__);
      return false;
    }
    if (!sandbox.running()) {
      QTest::qFail(sandbox.reason().c_str(), __FILE__, __LINE__);
      return false;
    }
    return true;
  }

 private slots:
  void initTestCase() {
    exchange::InstallSmartCardDialogs();
    TSmartCard::LibraryName = TAVN_CROVAN_LIBRARY;
  }

  void cleanup() {
    klarn::setDialogResponder({});
    seen_.clear();
  }

  void theDevicesPageNeedsAChoiceAndADoubleClickActsAsOk() {
    auto form = shownForm(nullptr, TfrmReaders::pageDevices);
    form->SetReaders({"Reader A", "Reader B"});
    QCOMPARE(form->windowTitle(), QString("Перелік пристроїв"));
    QVERIFY(!form->buttonOk->isEnabled());
    QCOMPARE(form->buttonOk->text(), QString("Ok"));
    QCOMPARE(form->buttonCancel->text(), QString("Відмова"));
    QVERIFY(form->buttonOk->isDefault());
    clickItem(form->listSmartCard, 1);
    QVERIFY(form->buttonOk->isEnabled());
    QCOMPARE(form->listSmartCard->currentRow(), 1);

    // Through the card's question: the double click closes the list with OK.
    form.reset();
    int rounds = 0;
    klarn::setDialogResponder([&](const klarn::ShownDialog& shown) {
      auto* f = qobject_cast<TfrmReaders*>(shown.window.data());
      if (f == nullptr) return klarn::DialogReply::close();
      ++rounds;
      seen_ << f->windowTitle();
      clickItem(f->listSmartCard, 0, true);
      return klarn::DialogReply::handled();
    });
    TSmartCard card(true);
    const auto& hooks = tavn::crypto::SmartCardHooks();
    QCOMPARE(hooks.SelectReader(card, "Картка для підпису", {"Reader A", "Reader B"}), 0);
    QCOMPARE(rounds, 1);
    QCOMPARE(seen_, QStringList{"Картка для підпису"});
  }

  void thePinPageRules_data() {
    QTest::addColumn<bool>("signingPin");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("signPin");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << false << "" << "" << false;
    QTest::newRow("pin") << false << "1234" << "" << true;
    QTest::newRow("signing card, PIN only") << true << "1234" << "" << false;
    QTest::newRow("signing card, both") << true << "1234" << "77" << true;
    QTest::newRow("signing card, signing PIN only") << true << "" << "77" << false;
  }
  void thePinPageRules() {
    QFETCH(bool, signingPin);
    QFETCH(QString, pin);
    QFETCH(QString, signPin);
    QFETCH(bool, ok);
    TSmartCard card(true);
    card.SCardType = signingPin ? TSCardType::sctCSK : TSCardType::sctKovrel;
    auto form = shownForm(&card, TfrmReaders::pagePIN);
    QCOMPARE(form->windowTitle(), QString("Введіть PIN"));
    QCOMPARE(form->txtSignPIN->isVisible(), signingPin);
    QCOMPARE(form->labelSignPIN->isVisible(), signingPin);
    QVERIFY(form->speedUnlock->isVisible());
    QCOMPARE(form->speedUnlock->toolTip(), QString("Розблокувати картку"));
    QCOMPARE(form->txtPIN->echoMode(), QLineEdit::Password);
    QCOMPARE(form->focusWidget(), form->txtPIN);
    typeInto(form->txtPIN, pin);
    if (signingPin) typeInto(form->txtSignPIN, signPin);
    QCOMPARE(form->buttonOk->isEnabled(), ok);
  }

  void theUnlockButtonFollowsTheCard() {
    TSmartCard card(true);
    card.EnableUnlock = false;
    auto form = shownForm(&card, TfrmReaders::pagePIN);
    QVERIFY(!form->speedUnlock->isVisible());
    auto alone = shownForm(nullptr, TfrmReaders::pagePIN);
    QVERIFY(!alone->speedUnlock->isVisible());
    QVERIFY(!alone->txtSignPIN->isVisible());
  }

  void theUnlockPageRules_data() {
    QTest::addColumn<QString>("puk");
    QTest::addColumn<QString>("newPin");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("ok");
    QTest::newRow("all given, equal") << "12345678" << "4321" << "4321" << true;
    QTest::newRow("different") << "12345678" << "4321" << "4322" << false;
    QTest::newRow("no PUK") << "" << "4321" << "4321" << false;
    QTest::newRow("no confirmation") << "12345678" << "4321" << "" << false;
  }
  void theUnlockPageRules() {
    QFETCH(QString, puk);
    QFETCH(QString, newPin);
    QFETCH(QString, confirm);
    QFETCH(bool, ok);
    auto form = shownForm(nullptr, TfrmReaders::pageUnlockPin);
    QCOMPARE(form->windowTitle(), QString("Розблокування картки"));
    QCOMPARE(form->focusWidget(), form->txtPuk);
    typeInto(form->txtPuk, puk);
    typeInto(form->txtNewPin, newPin);
    typeInto(form->txtConfirmPin, confirm);
    QCOMPARE(form->buttonOk->isEnabled(), ok);
    // Enter answers OK only when OK is enabled.
    QTest::keyClick(form->txtConfirmPin, Qt::Key_Return);
    QCOMPARE(form->result() == klarn::mrOk, ok);
  }

  // --- Against the card -----------------------------------------------------------------------

  void twoReadersAreListedAndTheChosenOneBecomesActive() {
    if (!cardsReady()) return;
    auto& sandbox = PcscSandbox::instance();
    for (int slot = 0; slot < 2; ++slot) {
      if (!cards_[slot]) cards_[slot] = std::make_unique<VirtualCard>(sandbox.port(slot));
      QVERIFY(cards_[slot]->insert());
      QVERIFY(sandbox.waitForCard(slot, true));
    }
    QStringList listed;
    klarn::setDialogResponder([&](const klarn::ShownDialog& shown) {
      auto* f = qobject_cast<TfrmReaders*>(shown.window.data());
      if (f == nullptr) return klarn::DialogReply::close();
      for (int i = 0; i < f->listSmartCard->count(); ++i) listed << f->listSmartCard->item(i)->text();
      clickItem(f->listSmartCard, 1);
      QTest::mouseClick(f->buttonOk, Qt::LeftButton);
      return klarn::DialogReply::handled();
    });
    TSmartCard card;
    QVERIFY(card.IsLibraryLoaded());
    QVERIFY(card.Connect());
    QCOMPARE(listed, (QStringList{QString::fromStdString(sandbox.readerName(0)),
                                  QString::fromStdString(sandbox.readerName(1))}));
    QCOMPARE(card.ActiveReader(), 1);
  }

  void aBlockedCardIsUnlockedFromThePinPage() {
    if (!cardsReady()) return;
    auto& sandbox = PcscSandbox::instance();
    for (int slot = 0; slot < 2; ++slot) {
      if (!cards_[slot]) cards_[slot] = std::make_unique<VirtualCard>(sandbox.port(slot));
      cards_[slot]->withApplet([](CardApplet& a) { a = CardApplet(CardProfile::Standard()); });
      QVERIFY(cards_[slot]->insert());
      QVERIFY(sandbox.waitForCard(slot, true));
    }
    QStringList wrongPins{"1111", "2222"};
    klarn::setDialogResponder([&](const klarn::ShownDialog& shown) {
      auto* f = qobject_cast<TfrmReaders*>(shown.window.data());
      if (f == nullptr) {
        seen_ << shown.text;
        return klarn::DialogReply::click(0);
      }
      switch (f->ActivePage()) {
        case TfrmReaders::pageDevices:
          seen_ << "READERS";
          clickItem(f->listSmartCard, 0, true);
          break;
        case TfrmReaders::pagePIN:
          seen_ << "PIN";
          if (!wrongPins.isEmpty()) {
            typeInto(f->txtPIN, wrongPins.takeFirst());
          } else if (shown.round == 0) {
            // Blocked by now: the PUK and a new PIN, from this page.
            QTest::mouseClick(f->speedUnlock, Qt::LeftButton);
            return klarn::DialogReply::handled();
          } else {
            typeInto(f->txtPIN, "2468");
          }
          QTest::mouseClick(f->buttonOk, Qt::LeftButton);
          break;
        case TfrmReaders::pageUnlockPin:
          seen_ << "UNLOCK";
          typeInto(f->txtPuk, "12345678");
          typeInto(f->txtNewPin, "2468");
          typeInto(f->txtConfirmPin, "2468");
          QTest::mouseClick(f->buttonOk, Qt::LeftButton);
          break;
      }
      return klarn::DialogReply::handled();
    });
    TSmartCard card;
    QVERIFY(card.ConnectAndLogin("0000"));
    QVERIFY(card.IsPinVerified());
    QCOMPARE(seen_, (QStringList{"READERS", "Невдала аутентифікація. залишилось 2 спроби.", "PIN",
                                 "Невдала аутентифікація. залишилось 1 спроба.", "PIN",
                                 "Невдала аутентифікація. залишилось 0 спроб.", "PIN", "UNLOCK",
                                 "PIN"}));
    cards_[0]->withApplet([](CardApplet& a) {
      QVERIFY(a.pinVerified());
      QCOMPARE(a.pinTriesLeft(), 3);
    });
  }

  void cancellingThePinSendsNothing() {
    if (!cardsReady()) return;
    auto& sandbox = PcscSandbox::instance();
    if (!cards_[0]) cards_[0] = std::make_unique<VirtualCard>(sandbox.port(0));
    QVERIFY(cards_[0]->insert());
    QVERIFY(sandbox.waitForCard(0, true));
    klarn::setDialogResponder([&](const klarn::ShownDialog& shown) {
      auto* f = qobject_cast<TfrmReaders*>(shown.window.data());
      if (f == nullptr) return klarn::DialogReply::close();
      if (f->ActivePage() == TfrmReaders::pageDevices) {
        clickItem(f->listSmartCard, 0, true);
      } else {
        seen_ << "PIN";
        QTest::mouseClick(f->buttonCancel, Qt::LeftButton);
      }
      return klarn::DialogReply::handled();
    });
    TSmartCard card;
    cards_[0]->clearCommands();
    QVERIFY(!card.ConnectAndLogin());
    QCOMPARE(seen_, QStringList{"PIN"});
    QVERIFY(cards_[0]->commands().empty());
    QVERIFY(!card.IsConnected());
  }

  void aCardTakenOutIsReportedOnTheMainThread() {
    if (!cardsReady()) return;
    auto& sandbox = PcscSandbox::instance();
    if (!cards_[0]) cards_[0] = std::make_unique<VirtualCard>(sandbox.port(0));
    cards_[0]->withApplet([](CardApplet& a) { a = CardApplet(CardProfile::Standard()); });
    QVERIFY(cards_[0]->insert());
    QVERIFY(sandbox.waitForCard(0, true));
    klarn::setDialogResponder([&](const klarn::ShownDialog& shown) {
      auto* f = qobject_cast<TfrmReaders*>(shown.window.data());
      if (f == nullptr) return klarn::DialogReply::close();
      clickItem(f->listSmartCard, 0, true);
      return klarn::DialogReply::handled();
    });
    TSmartCard card;
    card.WatchStateTimeOut = 10;
    int ejected = 0;
    card.OnSmartCartEject = [&](TSmartCard&) { ++ejected; };
    QVERIFY(card.ConnectAndLogin("1234"));
    cards_[0]->remove();
    QTRY_COMPARE_WITH_TIMEOUT(ejected, 1, 10000);
    QVERIFY(!card.IsWatching());
    QVERIFY(!card.HasRememberedPin());
    QVERIFY(cards_[0]->insert());
    QVERIFY(sandbox.waitForCard(0, true));
  }
};

TAVN_TEST_MAIN(TestReaders)
#include "tst_readers.moc"
