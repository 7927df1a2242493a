// The report engine without a database: layouts read and refused, the layouts' functions
// (RecCount, CreateTitleForCrossTab), a master–detail report with a cross table printed to PDF
// and read back by pdftotext (poppler-utils), groups and pages, and the preview driven by keys:
// the search, the pages, the printer check with no printer installed.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestMain.h"
#include "cReportLayout.h"
#include "cReportRenderer.h"
#include "fReportPreview.h"
#include "fTempl.h"
#include "uReportFunctions.h"
#include "uReportPrinter.h"
#include "uToolbar.h"

using namespace reports;
using tavn::test::ScopedDialogResponder;

namespace {

// Rows in memory; a detail keeps the rows whose link field equals its master's current value.
class MemoryPipeline : public TReportPipeline {
 public:
  MemoryPipeline(QString name, QList<QVariantMap> rows) : name_(std::move(name)), all_(std::move(rows)), rows_(all_) {}
  void LinkTo(MemoryPipeline* master, const QString& field) { master_ = master; link_ = field; }

  QString Name() const override { return name_; }
  bool First() override { at_ = 0; return !rows_.isEmpty(); }
  bool Next() override {
    if (at_ + 1 >= rows_.size()) return false;
    ++at_;
    return true;
  }
  bool Prior() override {
    if (at_ == 0) return false;
    --at_;
    return true;
  }
  QVariant Value(const QString& field) const override {
    return at_ < rows_.size() ? rows_[at_].value(field.toUpper()) : QVariant();
  }
  int RecordCount() override { return int(rows_.size()); }
  void OpenForMaster() override {
    if (!master_) return;
    ++opened;
    rows_.clear();
    for (const QVariantMap& r : all_)
      if (r.value(link_) == master_->Value(link_)) rows_.append(r);
    at_ = 0;
  }
  int opened = 0;

 private:
  QString name_;
  QList<QVariantMap> all_, rows_;
  qsizetype at_ = 0;
  MemoryPipeline* master_ = nullptr;
  QString link_;
};

// The study plan's shape: disciplines (master), their hours by parallel (detail), and the
// parallels as the cross table's columns.
const char* kPlanLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" pageWidth="595" pageHeight="842" marginLeft="20" marginTop="20" marginRight="20" marginBottom="20" size="9">
  <title height="30"><label left="0" top="0" width="500" height="20" size="14" bold="1">Навчальний план 2026</label></title>
  <pageHeader height="80">
    <label left="0" top="60" width="90" height="16" border="lrtb">Дисципліна</label>
  </pageHeader>
  <detail pipeline="Disciplines" height="16">
    <field left="0" top="0" width="90" height="16" pipeline="Disciplines" field="NAME" border="lrtb"/>
  </detail>
  <summary height="20"><label left="0" top="2" width="100" height="16">Дисциплін:</label><recCount left="100" top="2" width="40" height="16" pipeline="Disciplines"/>
    <label left="150" top="2" width="80" height="16">Порожніх:</label><recCount left="230" top="2" width="40" height="16" pipeline="Nothing"/></summary>
  <pageFooter height="20"><variable kind="pageNofM" left="0" top="2" width="200" height="16"/></pageFooter>
  <crossTab titlePipeline="Parallels" titleBand="pageHeader" detailBand="detail" idField="PARALLEL_ID" nameField="NAME"
            top="0" left="100" width="20" titleHeight="78" valuePipeline="Hours" valueIdField="PARALLEL_ID" valueField="HOURS"/>
</report>)";

struct PlanData {
  MemoryPipeline disciplines{"Disciplines", {}};
  MemoryPipeline hours{"Hours", {}};
  MemoryPipeline parallels{"Parallels", {}};
  MemoryPipeline nothing{"Nothing", {}};
  TReportData data;

  explicit PlanData(int disciplineCount) {
    QList<QVariantMap> d, h;
    for (int i = 1; i <= disciplineCount; ++i) {
      d.append({{"DISC_ID", i}, {"NAME", QString("Дисципліна %1").arg(i)}});
      h.append({{"DISC_ID", i}, {"PARALLEL_ID", 10}, {"HOURS", i + 100}});
      if (i % 2) h.append({{"DISC_ID", i}, {"PARALLEL_ID", 9}, {"HOURS", i + 200}});
    }
    disciplines = MemoryPipeline("Disciplines", d);
    hours = MemoryPipeline("Hours", h);
    hours.LinkTo(&disciplines, "DISC_ID");
    parallels = MemoryPipeline("Parallels", {{{"PARALLEL_ID", 9}, {"NAME", "9 клас"}},
                                             {{"PARALLEL_ID", 10}, {"NAME", "10 клас"}},
                                             {{"PARALLEL_ID", 11}, {"NAME", "11 клас"}}});
    for (TReportPipeline* p : {static_cast<TReportPipeline*>(&disciplines), static_cast<TReportPipeline*>(&hours),
                               static_cast<TReportPipeline*>(&parallels), static_cast<TReportPipeline*>(&nothing)})
      data.Add(p);
  }
};

// Words of a PDF page with their boxes, from pdftotext -bbox.
struct Word {
  QString text;
  double xMin, yMin, xMax, yMax;
};
QList<QList<Word>> pdfWords(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  p.waitForFinished(-1);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  QList<QList<Word>> pages;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (const QString& page : html.split("<page ").mid(1)) {
    QList<Word> words;
    for (auto m = word.globalMatch(page); m.hasNext();) {
      const auto w = m.next();
      words.append({w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                    w.captured(4).toDouble()});
    }
    pages.append(words);
  }
  return pages;
}
QString pdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(-1);
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportEngine : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterReportFunctions(); }

  void layoutsNotOursAreRefused_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("another engine's binary") << QByteArray("TPF0\x0bTppReport\x08ppReport1", 24)
                                             << UnsupportedLayoutMessage();
    QTest::newRow("another engine's text") << QByteArray("object ppReport1: TppReport\r\n  end") << UnsupportedLayoutMessage();
    QTest::newRow("other XML") << QByteArray("<layout version=\"1\"/>") << UnsupportedLayoutMessage();
    QTest::newRow("a later version") << QByteArray("<report version=\"2\"/>") << UnsupportedLayoutMessage();
    QTest::newRow("empty") << QByteArray() << UnsupportedLayoutMessage();
    QTest::newRow("unknown band") << QByteArray("<report version=\"1\"><footer/></report>") << "невідома смуга <footer>";
    QTest::newRow("detail without pipeline") << QByteArray("<report version=\"1\"><detail height=\"10\"/></report>")
                                             << "не вказано джерело даних";
    QTest::newRow("bad number") << QByteArray("<report version=\"1\"><title height=\"-5\"/></report>")
                                << "значення «-5» атрибута height";
    QTest::newRow("tilted text") << QByteArray("<report version=\"1\"><title height=\"5\"><label angle=\"45\"/></title></report>")
                                 << "кут 0 чи 90";
    QTest::newRow("cross table to a missing band")
        << QByteArray("<report version=\"1\"><crossTab titlePipeline=\"P\" titleBand=\"title\" idField=\"I\" nameField=\"N\"/></report>")
        << "смугу, якої немає";
  }
  void layoutsNotOursAreRefused() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    try {
      TReportLayout::FromXml(stored);
      QFAIL("the layout was read");
    } catch (const TReportLayoutError& e) {
      QVERIFY2(e.message.contains(message), qPrintable(e.message));
    }
  }

  void layoutWrittenReadsBackTheSame() {
    TReportLayout layout = TReportLayout::FromXml(kPlanLayout);
    const QByteArray once = layout.ToXml();
    TReportLayout again = TReportLayout::FromXml(once);
    QCOMPARE(again.ToXml(), once);
    QCOMPARE(again.detail->pipeline, QString("Disciplines"));
    QCOMPARE(again.crossTabs.size(), std::size_t(1));
    QCOMPARE(again.title->objects.front().text, QString("Навчальний план 2026"));
    QVERIFY(again.title->objects.front().bold);
  }

  void crossTabTitleAndRecCount() {
    PlanData plan(0);
    TReportBand title, detail;
    title.height = 60;
    detail.height = 16;
    TCrossTabColumns columns;
    TCreateTitleForCrossTab create;
    QVERIFY(create.Execute(&plan.parallels, &title, &detail, "PARALLEL_ID", "NAME", 0, 100, 20, 0, &columns));
    QCOMPARE(title.objects.size(), std::size_t(3));
    QCOMPARE(detail.objects.size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(title.objects[std::size_t(i)].left, 100.0 + 20 * i);
      QCOMPARE(title.objects[std::size_t(i)].angle, 90);
      QCOMPARE(detail.objects[std::size_t(i)].left, 100.0 + 20 * i);
      QCOMPARE(detail.objects[std::size_t(i)].width, 20.0);
      QCOMPARE(detail.objects[std::size_t(i)].text, QString("-"));
      QVERIFY(detail.objects[std::size_t(i)].alignment & Qt::AlignHCenter);
    }
    QCOMPARE(title.objects[1].text, QString("10 клас"));
    // In text order: "10" before "11" before "9".
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns[0].first, QString("10"));
    QCOMPARE(columns[1].first, QString("11"));
    QCOMPARE(columns[2].first, QString("9"));
    QCOMPARE(columns[2].second, 0);  // the label of the first record, id 9
    QVERIFY(!create.Execute(nullptr, &title, &detail, "PARALLEL_ID", "NAME", 0, 100, 20, 0, &columns));
    QVERIFY(columns.isEmpty());

    TRecCount count;
    QCOMPARE(count.Execute(&plan.nothing), 0);
    QCOMPARE(count.Execute(&plan.parallels), 3);
    QCOMPARE(FindReportFunction("reccount")->Signature(),
             QString("function RecCount(ppDataPipline: TppDataPipeline): Integer;"));
    QCOMPARE(TPipelines::Category(), QString("dbPipeline"));
  }

  void masterDetailCrossTabToPdf() {
    PlanData plan(60);
    TReportLayout layout = TReportLayout::FromXml(kPlanLayout);
    TReportRenderer renderer(layout, plan.data);
    TRenderedReport report = renderer.Render();
    QVERIFY(report.PageCount() >= 2);
    QCOMPARE(plan.hours.opened, 60);  // the detail read once per master record
    QTemporaryDir dir;
    const QString pdf = dir.filePath("план.pdf");
    QString error;
    QVERIFY2(report.ExportPdf(pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("Навчальний план 2026"));
    QCOMPARE(text.count("Навчальний план 2026"), 1);  // the title once, on the first page
    QVERIFY(text.contains(QString("Сторінка 1 з %1").arg(report.PageCount())));
    QVERIFY(text.contains(QString("Сторінка %1 з %1").arg(report.PageCount())));
    QVERIFY(text.contains(QRegularExpression("Дисциплін:\\s+60")));
    QVERIFY(text.contains(QRegularExpression("Порожніх:\\s+0")));
    const auto pages = pdfWords(pdf);
    QCOMPARE(pages.size(), report.PageCount());
    // Every row once, in order, across the pages.
    QStringList rows;
    for (const auto& page : pages)
      for (const Word& w : page)
        if (w.text.startsWith("Дисципліна")) rows.append(w.text);
    QCOMPARE(rows.size(), 60 + report.PageCount());  // the rows and the header's title of each page
    // The columns' cells: centred in 100-120, 120-140, 140-160 points from the left margin
    // (20), in the title pipeline's order: 9, 10, 11. Discipline 1 has 201 (parallel 9) and
    // 101 (parallel 10) and "-" for 11.
    const QList<Word>& first = pages.first();
    auto centreOf = [&](const QString& t) {
      for (const Word& w : first)
        if (w.text == t) return (w.xMin + w.xMax) / 2;
      return -1.0;
    };
    QVERIFY(qAbs(centreOf("201") - 130) < 2);
    QVERIFY(qAbs(centreOf("101") - 150) < 2);
    QVERIFY(qAbs(centreOf("102") - 150) < 2);
    // The upward titles stand over their columns.
    auto titleCentre = [&](const QString& t) {
      for (const Word& w : first)
        if (w.text == t && w.yMax <= 100) return (w.xMin + w.xMax) / 2;  // in the page header
      return -1.0;
    };
    QVERIFY(qAbs(titleCentre("9") - 130) < 6);
    QVERIFY(qAbs(titleCentre("11") - 170) < 6);
  }

  void groupsAndPages() {
    QList<QVariantMap> rows;
    for (int i = 0; i < 300; ++i)
      rows.append({{"CLASS", QString("%1-А").arg(5 + i / 100)}, {"NAME", QString("Учень %1").arg(i)}});
    MemoryPipeline pupils("Pupils", rows);
    TReportData data;
    data.Add(&pupils);
    TReportLayout layout = TReportLayout::FromXml(R"(<report version="1">
      <pageHeader height="20"><label width="200" height="16">Список учнів</label></pageHeader>
      <group pipeline="Pupils" field="CLASS">
        <header height="18"><label width="40" height="16">Клас</label><field left="40" width="80" height="16" pipeline="Pupils" field="CLASS"/></header>
        <footer height="18"><label width="60" height="16">Кінець</label><field left="60" width="80" height="16" pipeline="Pupils" field="CLASS"/></footer>
      </group>
      <detail pipeline="Pupils" height="12"><field width="200" height="12" pipeline="Pupils" field="NAME"/></detail>
      <pageFooter height="16"><variable kind="pageNumber" width="40" height="14"/></pageFooter>
    </report>)");
    TRenderedReport report = TReportRenderer(layout, data).Render();
    QVERIFY(report.PageCount() >= 4);
    QStringList texts;
    for (int p = 0; p < report.PageCount(); ++p) {
      int headers = 0, footers = 0;
      for (const TPageItem& item : report.pages[std::size_t(p)].items) {
        if (item.kind == TPageItem::Text && item.text != "Список учнів") texts.append(item.text);
        headers += item.text == "Список учнів";
        footers += item.kind == TPageItem::Variable && report.ItemText(p, item) == QString::number(p + 1);
        QVERIFY(item.rect.bottom() <= layout.pageHeight - layout.marginBottom + 0.01);
      }
      QCOMPARE(headers, 1);
      QCOMPARE(footers, 1);
    }
    // A group's footer shows its own class, after its last pupil.
    const QString all = texts.join('|');
    QVERIFY(all.contains("Учень 99|Кінець|5-А|Клас|6-А|Учень 100"));
    QVERIFY(all.endsWith("Учень 299|Кінець|7-А"));
    QVERIFY(all.startsWith("Клас|5-А|Учень 0|"));
    QCOMPARE(texts.count("Клас"), 3);
  }

  void stretchedMemoGrowsItsBand() {
    MemoryPipeline notes("Notes", {{{"TEXT", QString("слово ").repeated(200)}}, {{"TEXT", "коротко"}}});
    TReportData data;
    data.Add(&notes);
    TReportLayout layout = TReportLayout::FromXml(R"(<report version="1">
      <detail pipeline="Notes" height="12"><field width="150" height="12" pipeline="Notes" field="TEXT" wordWrap="1" stretch="1"/></detail>
    </report>)");
    const TRenderedReport report = TReportRenderer(layout, data).Render();
    const auto& items = report.pages.front().items;
    QCOMPARE(items.size(), std::size_t(2));
    QVERIFY(items[0].rect.height() > 100);
    QCOMPARE(items[1].rect.top(), items[0].rect.bottom());
  }

  void missingPipelineIsALayoutError() {
    TReportData data;
    TReportLayout layout = TReportLayout::FromXml(
        R"(<report version="1"><detail pipeline="Nobody" height="10"/></report>)");
    try {
      TReportRenderer(layout, data).Render();
      QFAIL("printed");
    } catch (const TReportLayoutError& e) {
      QVERIFY(e.message.contains("«Nobody»"));
    }
  }

  void previewSearchesPagesAndChecksThePrinter() {
    PlanData plan(60);
    TReportLayout layout = TReportLayout::FromXml(kPlanLayout);
    auto* preview = forms::CreateForm<TfrmReportPreview>(nullptr);
    preview->SetReport(TReportRenderer(layout, plan.data).Render(), "Звіт - Навчальний план");
    preview->resize(800, 600);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->windowTitle(), QString("Звіт - Навчальний план"));
    QCOMPARE(preview->cbZoom()->currentText(), QString("За шириною сторінки"));
    const int pages = preview->Report().PageCount();
    QCOMPARE(preview->lblPage()->text(), QString("Сторінка 1 з %1").arg(pages));
    // The search: typed, Enter; the next with F3 goes on to the next match.
    tavn::test::typeText(preview->edSearch(), "дисципліна 5");
    QTest::keyClick(preview->edSearch(), Qt::Key_Return);
    const int firstPage = preview->PagesView()->MarkedPage();
    const int firstItem = preview->PagesView()->MarkedItem();
    QVERIFY(firstItem >= 0);
    QCOMPARE(preview->Report().pages[std::size_t(firstPage)].items[std::size_t(firstItem)].text, QString("Дисципліна 5"));
    QTest::keyClick(preview->edSearch(), Qt::Key_F3);
    const auto& next = preview->Report().pages[std::size_t(preview->PagesView()->MarkedPage())]
                           .items[std::size_t(preview->PagesView()->MarkedItem())];
    QCOMPARE(next.text, QString("Дисципліна 50"));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      preview->edSearch()->selectAll();
      tavn::test::typeText(preview->edSearch(), "немає такого");
      QTest::keyClick(preview->edSearch(), Qt::Key_Return);
      QCOMPARE(dialogs.texts(), QStringList{"Текст «немає такого» не знайдено."});
    }
    // The last page through its key.
    preview->PagesView()->setFocus();
    QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(preview->lblPage()->text(), QString("Сторінка %1 з %1").arg(pages));
    // No printer: the message, nothing printed, and the preview still answers.
    SetPrinterList([] { return QStringList(); });
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      preview->biPrint()->trigger();
      QCOMPARE(dialogs.texts(), QStringList{"Не підключено принтер."});  // the library ends a sentence
      QCOMPARE(dialogs.last().type, klarn::mtError);
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    }
    SetPrinterList({});
    preview->cbZoom()->setFocus();
    QTest::keyClick(preview->cbZoom(), Qt::Key_Down);
    QCOMPARE(preview->PagesView()->ZoomMode(), TReportPagesView::WholePage);
    // Closing tells whoever showed it.
    QSignalSpy closed(preview, &TfrmReportPreview::PreviewClosed);
    preview->close();
    QCOMPARE(closed.count(), 1);
  }

  void pagesToPngFiles() {
    PlanData plan(60);
    TReportLayout layout = TReportLayout::FromXml(kPlanLayout);
    const TRenderedReport report = TReportRenderer(layout, plan.data).Render();
    QTemporaryDir dir;
    QStringList written;
    QString error;
    QVERIFY2(report.ExportPng(dir.filePath("план.png"), &written, &error), qPrintable(error));
    QCOMPARE(written.size(), report.PageCount());
    QCOMPARE(written.first(), dir.filePath("план-1.png"));
    QImage first(written.first());
    QCOMPARE(first.width(), int(std::ceil(595 * 150 / 72.0)));
    // Something is drawn: not every pixel is white.
    bool drawn = false;
    for (int y = 0; y < first.height() && !drawn; y += 3)
      for (int x = 0; x < first.width() && !drawn; x += 3) drawn = first.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(drawn);
  }
};

TAVN_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
