#include "Statement.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "LOBLocator.h"
#include "OraErrors.h"
#include "OrderBy.h"
#include "Variables.h"

namespace ora {

bool SameReads(const QList<BoundStatement>& a, const QList<BoundStatement>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].text != b[i].text || a[i].params.size() != b[i].params.size()) return false;
    for (qsizetype p = 0; p < a[i].params.size(); ++p) {
      const EncodedValue& x = a[i].params[p];
      const EncodedValue& y = b[i].params[p];
      if (x.isNull != y.isNull || x.typeOid != y.typeOid || x.format != y.format ||
          x.bytes != y.bytes)
        return false;
    }
  }
  return true;
}

namespace {

// Which rows a statement writes, for the constraint message table: the first word of a DML
// statement, or the ending of a package routine named pck_x.<entity>_insert and the like.
QChar actionOf(const QString& sql, const TranslatedCall& call, bool isBlock) {
  if (isBlock) {
    const QString lower = call.sql.section('(', 0, 0).toLower();
    if (lower.endsWith(QLatin1StringView("_insert"))) return 'I';
    if (lower.endsWith(QLatin1StringView("_update"))) return 'U';
    if (lower.endsWith(QLatin1StringView("_delete"))) return 'D';
    return QChar();
  }
  SqlLexer lexer(sql);
  const SqlToken first = lexer.nextSignificant();
  if (first.isWord(sql, QLatin1StringView("insert"))) return 'I';
  if (first.isWord(sql, QLatin1StringView("update"))) return 'U';
  if (first.isWord(sql, QLatin1StringView("delete"))) return 'D';
  return QChar();
}

bool isOrderBy(const QString& name) {
  return name.compare(QLatin1StringView("order_by"), Qt::CaseInsensitive) == 0;
}

class Binder {
 public:
  explicit Binder(const VariableSet& vars) : vars_(vars) {}

  void literal(QStringView text) { out_ += text; }

  void variable(const QString& name, bool insideFragment) {
    const VariableSet::Variable* v = vars_.FindVariable(name);
    if (!v) throw ClientError(code::NotAllVariablesBound, QStringLiteral(":") + name);
    if (v->type == VarType::Substitution) {
      if (insideFragment)
        throw EStatementRefused(
            QStringLiteral("Розробнику, підстановка :%1 всередині іншої підстановки").arg(name));
      substitute(name, *v);
      return;
    }
    const QString key = name.toLower();
    int number = numbers_.value(key);
    if (number == 0) {
      const QVariant value = v->lob ? v->lob->BindValue() : v->value;
      params_ << EncodeValue(value, v->type == VarType::Blob);
      number = params_.size();
      numbers_.insert(key, number);
    }
    out_ += '$' + QString::number(number);
  }

  QString text() const { return out_; }
  QVector<EncodedValue> params() const { return params_; }

 private:
  void substitute(const QString& name, const VariableSet::Variable& v) {
    QString fragment = v.value.isNull() ? QString() : v.value.value<SqlFragment>().text;
    if (isOrderBy(name)) fragment = ValidateOrderBy(fragment, vars_.KnownColumns());
    // A fragment may hold bind variables of its own (a filter with its values).
    SqlLexer lexer(fragment);
    for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
      if (t.kind == SqlToken::Bind)
        variable(t.name(fragment).toString(), true);
      else
        literal(t.text(fragment));
    }
  }

  const VariableSet& vars_;
  QString out_;
  QVector<EncodedValue> params_;
  QHash<QString, int> numbers_;
};

} // namespace

SqlStatement::SqlStatement(const QString& sql) : source_(sql), sql_(sql) {
  isBlock_ = IsPlsqlBlock(sql);
  if (isBlock_) {
    call_ = TranslatePlsqlBlock(sql);
    sql_ = call_.sql;
  }
  kind_ = isBlock_ ? StatementKind::Write : ClassifyStatement(sql_);
  action_ = actionOf(sql_, call_, isBlock_);

  SqlLexer lexer(sql_);
  int literalStart = 0;
  for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
    if (t.kind != SqlToken::Bind) continue;
    if (t.pos > literalStart) pieces_ << Piece{literalStart, t.pos - literalStart, QString()};
    const QString name = t.name(sql_).toString();
    pieces_ << Piece{t.pos, t.length, name};
    if (!variables_.contains(name, Qt::CaseInsensitive)) variables_ << name;
    literalStart = t.pos + t.length;
  }
  if (literalStart < sql_.size())
    pieces_ << Piece{literalStart, int(sql_.size()) - literalStart, QString()};
}

std::shared_ptr<const SqlStatement> SqlStatement::Read(const QString& sql) {
  // A window's statements are read again whenever another window of its kind opens; the
  // texts are the program's own, so a few hundred hold all that is in use.
  using Kept = std::shared_ptr<const SqlStatement>;
  static QMutex mutex;
  static QCache<QString, Kept> kept(256);
  {
    QMutexLocker lock(&mutex);
    if (const Kept* found = kept.object(sql)) return *found;
  }
  auto statement = std::make_shared<const SqlStatement>(sql);
  QMutexLocker lock(&mutex);
  kept.insert(sql, new Kept(statement));
  return statement;
}

BoundStatement SqlStatement::bind(const VariableSet& vars) const {
  Binder binder(vars);
  for (const Piece& piece : pieces_) {
    if (piece.bind.isEmpty())
      binder.literal(QStringView(sql_).mid(piece.start, piece.length));
    else
      binder.variable(piece.bind, false);
  }
  BoundStatement bound;
  bound.source = source_;
  bound.text = binder.text().toUtf8();
  bound.params = binder.params();
  bound.kind = kind_;
  bound.isCall = isCall();
  bound.action = action_;
  return bound;
}

void SqlStatement::storeOutputs(const ResultSet& result, VariableSet& vars) const {
  if (!isCall() || result.rowCount() == 0) return;
  for (const CallOutput& out : call_.outputs) {
    const int column = out.columnIndex >= 0 ? out.columnIndex : result.columnIndex(out.column);
    if (column < 0 || column >= result.columnCount()) continue;
    if (vars.VariableIndex(out.variable) < 0) continue;
    vars.StoreOutput(out.variable, result.value(0, column));
  }
}

} // namespace ora
