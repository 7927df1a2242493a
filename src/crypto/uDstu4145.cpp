#include "uDstu4145.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "uCryptoResult.h"
#include "uModN.h"
#include "uRandom.h"
#include "uWipe.h"
#include "uWords192.h"

namespace tavn::crypto {

namespace {

using Element = Gf2mField::Element;
using modn::U192;

// The primes from 163 to 509: the degrees a field of a signature may have.
constexpr std::array<int, 60> kFieldDegrees = {
    163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239,
    241, 251, 257, 263, 269, 271, 277, 281, 283, 293, 307, 311, 313, 317, 331,
    337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409, 419, 421,
    431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503, 509};

constexpr int kScalarBits = 191;      // every scalar is read with bit 191 dropped
constexpr int kMillerRabinRounds = 50;
constexpr int kMovDegree = 32;
constexpr int kOrderMinBits = 161;    // n >= 2^160
constexpr int kRetries = 64;          // fresh presignatures before giving up

struct Point {
  Element x{};
  Element y{};
  bool infinity() const { return Gf2mField::IsZero(x) && Gf2mField::IsZero(y); }
};

// A curve ready to compute with.
struct Curve {
  Gf2mField field;
  Element a;
  Element b;
  U192 n;
  Point p;

  Element fromBytes(std::span<const std::uint8_t, 24> bytes) const {
    return field.FromBytes(bytes);
  }
  Point fromPoint(const DstuPoint& q) const { return {fromBytes(q.x), fromBytes(q.y)}; }
  static DstuPoint toPoint(const Point& q) {
    DstuPoint r;
    Gf2mField::ToBytes(q.x, r.x);
    Gf2mField::ToBytes(q.y, r.y);
    return r;
  }
};

// The curve, or the code of what makes it impossible to compute with (also without the
// checks: a polynomial this layer cannot reduce by, A outside 0..1, an order of zero).
std::optional<Curve> makeCurve(const DstuCurve& c, std::uint8_t& code) {
  const auto poly = Gf2mPolynomial::FromBytes(c.field);
  if (!poly) {
    code = crFieldDegree;
    return std::nullopt;
  }
  if (c.a != 0 && c.a != 1) {
    code = crCurveA;
    return std::nullopt;
  }
  const U192 n = modn::FromBytes(c.n);
  if (modn::IsZero(n)) {
    code = crOrderEven;
    return std::nullopt;
  }
  Gf2mField field(*poly);
  Curve curve{field, Element{std::uint64_t(c.a), 0, 0}, field.FromBytes(c.b), n, {}};
  curve.p = curve.fromPoint(c.p);
  code = crOk;
  return curve;
}

// --- Points -----------------------------------------------------------------------------------

bool onCurve(const Curve& c, const Point& q) {
  const Gf2mField& f = c.field;
  const Element x2 = f.Sqr(q.x);
  const Element left = Gf2mField::Add(f.Sqr(q.y), f.Mul(q.x, q.y));
  Element right = Gf2mField::Add(f.Mul(x2, q.x), c.b);
  if (c.a[0] != 0) right = Gf2mField::Add(right, x2);
  return left == right;
}

Point negate(const Point& q) { return {q.x, Gf2mField::Add(q.x, q.y)}; }

Point doublePoint(const Curve& c, const Point& q) {
  const Gf2mField& f = c.field;
  if (Gf2mField::IsZero(q.x)) return {};
  // λ = x + y/x; x3 = λ^2 + λ + A; y3 = x^2 + (λ + 1)·x3.
  const Element lambda = Gf2mField::Add(q.x, f.Mul(q.y, f.Inv(q.x)));
  Element x3 = Gf2mField::Add(Gf2mField::Add(f.Sqr(lambda), lambda), c.a);
  const Element y3 =
      Gf2mField::Add(f.Sqr(q.x), f.Mul(Gf2mField::Add(lambda, Element{1, 0, 0}), x3));
  return {x3, y3};
}

Point addPoints(const Curve& c, const Point& p, const Point& q) {
  if (p.infinity()) return q;
  if (q.infinity()) return p;
  const Gf2mField& f = c.field;
  if (p.x == q.x) {
    if (p.y == q.y && !Gf2mField::IsZero(p.x)) return doublePoint(c, p);
    return {}; // q = -p
  }
  const Element lambda = f.Mul(Gf2mField::Add(p.y, q.y), f.Inv(Gf2mField::Add(p.x, q.x)));
  const Element x3 = Gf2mField::Add(
      Gf2mField::Add(Gf2mField::Add(f.Sqr(lambda), lambda), Gf2mField::Add(p.x, q.x)), c.a);
  const Element y3 =
      Gf2mField::Add(Gf2mField::Add(f.Mul(lambda, Gf2mField::Add(p.x, x3)), x3), p.y);
  return {x3, y3};
}

void conditionalSwap(Element& a, Element& b, std::uint64_t mask) {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint64_t t = (a[i] ^ b[i]) & mask;
    a[i] ^= t;
    b[i] ^= t;
  }
}

// k·q by the ladder of Montgomery in the projective x-coordinates of López and Dahab: the
// same 191 steps for every k, each a doubling and an addition whose operands are swapped by
// masks, then y recovered from the two last points. The point at infinity is (X: 0); starting
// from (∞, q) the leading zero bits cost time but change nothing.
Point multiply(const Curve& c, const U192& k, const Point& q) {
  const Gf2mField& f = c.field;
  if (q.infinity()) return {};
  if (Gf2mField::IsZero(q.x)) {
    // (0, √B) is its own negative: its multiples are it and the point at infinity. Only a
    // public point can be one (a base point or key that passed no check).
    return modn::Bit(k, 0) ? q : Point{};
  }
  const Element& x = q.x;
  const Element one{1, 0, 0};
  Element x1 = one, z1{}, x2 = x, z2 = one;
  std::uint64_t swapped = 0;
  for (int i = kScalarBits - 1; i >= 0; --i) {
    const std::uint64_t bit = std::uint64_t(modn::Bit(k, i));
    const std::uint64_t mask = 0 - (bit ^ swapped);
    conditionalSwap(x1, x2, mask);
    conditionalSwap(z1, z2, mask);
    swapped = bit;
    // (x2 : z2) = (x1 : z1) + (x2 : z2), their difference being q.
    const Element t1 = f.Mul(x1, z2), t2 = f.Mul(x2, z1);
    z2 = f.Sqr(Gf2mField::Add(t1, t2));
    x2 = Gf2mField::Add(f.Mul(x, z2), f.Mul(t1, t2));
    // (x1 : z1) = 2·(x1 : z1).
    const Element xx = f.Sqr(x1), zz = f.Sqr(z1);
    z1 = f.Mul(xx, zz);
    x1 = Gf2mField::Add(f.Sqr(xx), f.Mul(c.b, f.Sqr(zz)));
  }
  const std::uint64_t mask = 0 - swapped;
  conditionalSwap(x1, x2, mask);
  conditionalSwap(z1, z2, mask);

  // y of k·q from x(k·q) and x((k+1)·q):
  //   x_k = X1/Z1,  y_k = (x + x_k)·[(X1 + x·Z1)(X2 + x·Z2) + (x^2 + y)·Z1·Z2] / (x·Z1·Z2) + y.
  // When Z1 = 0, k·q is the point at infinity; when Z2 = 0, k·q = -q.
  const Element z12 = f.Mul(z1, z2);
  const Element inv = f.Inv(f.Mul(x, z12));
  const Element xk = f.Mul(f.Mul(x1, f.Mul(x, z2)), inv);
  const Element n1 = f.Mul(Gf2mField::Add(x1, f.Mul(x, z1)), Gf2mField::Add(x2, f.Mul(x, z2)));
  const Element n2 = f.Mul(Gf2mField::Add(f.Sqr(x), q.y), z12);
  const Element yk = Gf2mField::Add(
      f.Mul(f.Mul(Gf2mField::Add(x, xk), Gf2mField::Add(n1, n2)), inv), q.y);

  const std::uint64_t atInfinity = Gf2mField::ZeroMask(z1);
  const std::uint64_t isMinusQ = Gf2mField::ZeroMask(z2) & ~atInfinity;
  Point r{xk, yk};
  r.x = Gf2mField::Select(isMinusQ, x, r.x);
  r.y = Gf2mField::Select(isMinusQ, Gf2mField::Add(x, q.y), r.y);
  r.x = Gf2mField::Select(atInfinity, Element{}, r.x);
  r.y = Gf2mField::Select(atInfinity, Element{}, r.y);

  for (Element* e : {&x1, &z1, &x2, &z2}) Gf2mField::Wipe(*e);
  return r;
}

// --- Fixed-base combs -------------------------------------------------------------------------
//
// With the 255 sums T[i] of the points 2^(24j)·X for the bits j of i (j = 0..7), k·X is 24
// doublings and at most 24 additions of table points, T[bits 24j + c of k] added after the
// doubling for column c, from the top column down. The sums are made once: for the base point
// of a checked curve when it is first needed, for a checked public key once it has served
// kCombKeyUses checks (a package is signed with one key).
//
// A check computes s·P + r·Q from public numbers only (the signature, the base point, the
// public key): two combs sharing the doublings, with branches. A presignature's e·P is secret:
// its comb reads every table point and makes every addition, keeping the results by masks.

constexpr int kCombRows = 8;
constexpr int kCombColumns = 24; // 8·24 = 192 bits, of which bit 191 is never read
constexpr std::size_t kCombSize = std::size_t(1) << kCombRows;
constexpr int kCombKeyUses = 32;

using CombTable = std::vector<Point>; // kCombSize affine points, entry 0 unused

// The sums for x, or empty when one of them is the point at infinity (a multiple of x's
// order among them; not for a point of prime order above 2^160, but then the ladder serves).
CombTable makeComb(const Curve& c, const Point& x) {
  std::array<Point, kCombRows> rows;
  rows[0] = x;
  for (int j = 1; j < kCombRows; ++j) {
    Point q = rows[j - 1];
    for (int i = 0; i < kCombColumns; ++i) q = doublePoint(c, q);
    if (q.infinity()) return {};
    rows[j] = q;
  }
  CombTable table(kCombSize);
  for (std::size_t i = 1; i < kCombSize; ++i) {
    const int top = std::bit_width(i) - 1;
    const std::size_t rest = i & ~(std::size_t(1) << top);
    table[i] = rest == 0 ? rows[top] : addPoints(c, table[rest], rows[top]);
    if (table[i].infinity()) return {};
  }
  return table;
}

// A point in the projective coordinates of López and Dahab: x = X/Z, y = Y/Z^2; Z = 0 is the
// point at infinity.
struct LdPoint {
  Element x{1, 0, 0};
  Element y{};
  Element z{};
  bool infinity() const { return Gf2mField::IsZero(z); }
};

LdPoint ldDouble(const Curve& c, const LdPoint& p) {
  // Z3 = X^2·Z^2, X3 = X^4 + B·Z^4, Y3 = B·Z^4·Z3 + X3·(A·Z3 + Y^2 + B·Z^4).
  const Gf2mField& f = c.field;
  if (p.infinity()) return p;
  const Element xx = f.Sqr(p.x), zz = f.Sqr(p.z);
  const Element bz4 = f.Mul(c.b, f.Sqr(zz));
  LdPoint r;
  r.z = f.Mul(xx, zz);
  r.x = Gf2mField::Add(f.Sqr(xx), bz4);
  Element t = Gf2mField::Add(f.Sqr(p.y), bz4);
  if (c.a[0] != 0) t = Gf2mField::Add(t, r.z);
  r.y = Gf2mField::Add(f.Mul(bz4, r.z), f.Mul(r.x, t));
  return r;
}

// p + q for an affine q (not the point at infinity).
LdPoint ldAddAffine(const Curve& c, const LdPoint& p, const Point& q) {
  const Gf2mField& f = c.field;
  const Element one{1, 0, 0};
  if (p.infinity()) return {q.x, q.y, one};
  const Element zz = f.Sqr(p.z);
  const Element a = Gf2mField::Add(p.x, f.Mul(p.z, q.x)); // (x1 + x2)·Z
  const Element b = Gf2mField::Add(p.y, f.Mul(zz, q.y)); // (y1 + y2)·Z^2
  if (Gf2mField::IsZero(a)) {
    if (Gf2mField::IsZero(b)) return ldDouble(c, {q.x, q.y, one});
    return {};
  }
  const Element cc = f.Mul(p.z, a); // λ = b / cc
  LdPoint r;
  r.z = f.Sqr(cc);
  const Element bc = f.Mul(cc, b);
  const Element t1 = c.a[0] != 0 ? Gf2mField::Add(cc, zz) : cc;
  // X3 = A^2·(C + a·Z^2) + B^2 + B·C
  r.x = Gf2mField::Add(Gf2mField::Add(f.Mul(f.Sqr(a), t1), f.Sqr(b)), bc);
  // Y3 = (B·C + Z3)·(x2·Z3 + X3) + Z3^2·(x2 + y2)
  r.y = Gf2mField::Add(
      f.Mul(Gf2mField::Add(bc, r.z), Gf2mField::Add(f.Mul(q.x, r.z), r.x)),
      f.Mul(f.Sqr(r.z), Gf2mField::Add(q.x, q.y)));
  return r;
}

std::size_t combIndex(const U192& k, int column) {
  std::size_t index = 0;
  for (int j = 0; j < kCombRows; ++j) {
    const int bit = kCombColumns * j + column;
    if (bit < kScalarBits) index |= std::size_t(modn::Bit(k, bit)) << j;
  }
  return index;
}

// k1·X1 + k2·X2 (bits 0..190 of each, as the ladder reads them) from the two points' sums.
Point combMultiplyAdd(const Curve& c, const CombTable& t1, const U192& k1, const CombTable& t2,
                      const U192& k2) {
  LdPoint acc;
  for (int column = kCombColumns - 1; column >= 0; --column) {
    acc = ldDouble(c, acc);
    if (const std::size_t i = combIndex(k1, column); i != 0) acc = ldAddAffine(c, acc, t1[i]);
    if (const std::size_t i = combIndex(k2, column); i != 0) acc = ldAddAffine(c, acc, t2[i]);
  }
  if (acc.infinity()) return {};
  const Gf2mField& f = c.field;
  const Element inv = f.Inv(acc.z);
  const Element x = f.Mul(acc.x, inv);
  return {x, f.Mul(acc.y, f.Sqr(inv))};
}

// e·X from X's sums for a secret e (a presignature), by the same steps whatever e: every
// table point is read for every column and the one wanted kept by masks, every addition is
// made and kept or dropped by masks, the start from the point at infinity is a mask too. The
// formulas fail only when the sum so far is ± the table point (possible for a few e, never
// for most); then false, and the caller takes the ladder.
bool combMultiplySecret(const Curve& c, const CombTable& table, const U192& e, Point& out) {
  const Gf2mField& f = c.field;
  const Element one{1, 0, 0};
  LdPoint acc;
  std::uint64_t accInfinity = ~std::uint64_t(0);
  std::uint64_t failed = 0;
  for (int column = kCombColumns - 1; column >= 0; --column) {
    // Doubling: of the point at infinity (Z = 0) it gives Z = 0 and is dropped below.
    {
      const Element xx = f.Sqr(acc.x), zz = f.Sqr(acc.z);
      const Element bz4 = f.Mul(c.b, f.Sqr(zz));
      LdPoint r;
      r.z = f.Mul(xx, zz);
      r.x = Gf2mField::Add(f.Sqr(xx), bz4);
      Element t = Gf2mField::Add(f.Sqr(acc.y), bz4);
      t = Gf2mField::Add(t, Gf2mField::Select(0 - std::uint64_t(c.a[0] & 1), r.z, Element{}));
      r.y = Gf2mField::Add(f.Mul(bz4, r.z), f.Mul(r.x, t));
      acc = r;
    }
    std::uint64_t index = 0;
    for (int j = 0; j < kCombRows; ++j) {
      const int bit = kCombColumns * j + column;
      if (bit < kScalarBits) index |= std::uint64_t(modn::Bit(e, bit)) << j;
    }
    Point q{table[1].x, table[1].y}; // entry 0 is none: any point serves, it is dropped
    for (std::size_t i = 1; i < kCombSize; ++i) {
      // All ones when i is the index (both below 2^8, so the difference is negative only then).
      const std::uint64_t hit = 0 - (((std::uint64_t(i) ^ index) - 1) >> 63);
      q.x = Gf2mField::Select(hit, table[i].x, q.x);
      q.y = Gf2mField::Select(hit, table[i].y, q.y);
    }
    const std::uint64_t none = Gf2mField::ZeroMask(Element{index, 0, 0});
    // acc + q (the formulas of ldAddAffine without their branches).
    const Element zz = f.Sqr(acc.z);
    const Element a = Gf2mField::Add(acc.x, f.Mul(acc.z, q.x));
    const Element b = Gf2mField::Add(acc.y, f.Mul(zz, q.y));
    const Element cc = f.Mul(acc.z, a);
    LdPoint sum;
    sum.z = f.Sqr(cc);
    const Element bc = f.Mul(cc, b);
    const Element t1 =
        Gf2mField::Add(cc, Gf2mField::Select(0 - std::uint64_t(c.a[0] & 1), zz, Element{}));
    sum.x = Gf2mField::Add(Gf2mField::Add(f.Mul(f.Sqr(a), t1), f.Sqr(b)), bc);
    sum.y = Gf2mField::Add(
        f.Mul(Gf2mField::Add(bc, sum.z), Gf2mField::Add(f.Mul(q.x, sum.z), sum.x)),
        f.Mul(f.Sqr(sum.z), Gf2mField::Add(q.x, q.y)));
    failed |= Gf2mField::ZeroMask(a) & ~accInfinity & ~none;
    // Kept: acc when nothing is added, q when acc is the point at infinity, else the sum.
    const std::uint64_t keepAcc = none, takeQ = accInfinity & ~none;
    LdPoint next;
    next.x = Gf2mField::Select(keepAcc, acc.x, Gf2mField::Select(takeQ, q.x, sum.x));
    next.y = Gf2mField::Select(keepAcc, acc.y, Gf2mField::Select(takeQ, q.y, sum.y));
    next.z = Gf2mField::Select(keepAcc, acc.z, Gf2mField::Select(takeQ, one, sum.z));
    acc = next;
    accInfinity &= none;
    for (Element* v : {&q.x, &q.y}) Gf2mField::Wipe(*v);
  }
  // The point at infinity (e a multiple of the order) has Z = 0: its inverse is 0, and so
  // are x and y, the form of the point at infinity.
  const Element inv = f.Inv(acc.z);
  out.x = f.Mul(acc.x, inv);
  out.y = f.Mul(acc.y, f.Sqr(inv));
  out.x = Gf2mField::Select(accInfinity, Element{}, out.x);
  out.y = Gf2mField::Select(accInfinity, Element{}, out.y);
  for (Element* v : {&acc.x, &acc.y, &acc.z}) Gf2mField::Wipe(*v);
  return failed == 0;
}

// The sums of base points and public keys that passed their checks, with the number of
// checks a key has served while it had none.
class CombCache {
 public:
  // The sums for the point under `key`; made now when this is the `uses`-th check asking.
  std::shared_ptr<const CombTable> get(const std::vector<std::uint8_t>& key, const Curve& c,
                                       const Point& x, int uses) {
    {
      std::lock_guard lock(mutex_);
      Entry* e = find(key);
      if (e == nullptr) {
        if (entries_.size() == kSize) entries_.erase(entries_.begin());
        entries_.push_back({key, 0, false, nullptr});
        e = &entries_.back();
      }
      if (e->made) return e->table;
      if (++e->uses < uses) return nullptr;
    }
    // Made outside the lock (threads checking at once may make it twice; the first kept wins).
    auto table = std::make_shared<const CombTable>(makeComb(c, x));
    if (table->empty()) table = nullptr;
    std::lock_guard lock(mutex_);
    Entry* e = find(key);
    if (e == nullptr) return table;
    if (!e->made) {
      e->made = true;
      e->table = table;
    }
    return e->table;
  }

 private:
  struct Entry {
    std::vector<std::uint8_t> key;
    int uses = 0;
    bool made = false;
    std::shared_ptr<const CombTable> table; // null when the point has none
  };
  Entry* find(const std::vector<std::uint8_t>& key) {
    for (Entry& e : entries_) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }
  static constexpr std::size_t kSize = 8;
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

std::atomic<bool> combsOn{true};

CombCache& combs() {
  static CombCache cache;
  return cache;
}

// --- The checks -------------------------------------------------------------------------------

bool isProbablePrime(const U192& n) {
  if (modn::Compare(n, U192{3, 0, 0}) <= 0 || (n[0] & 1) == 0) return false;
  const U192 nMinusOne = modn::Sub(n, U192{1, 0, 0});
  U192 t = nMinusOne;
  int i = 0;
  while ((t[0] & 1) == 0) {
    t = {t[0] >> 1 | t[1] << 63, t[1] >> 1 | t[2] << 63, t[2] >> 1};
    ++i;
  }
  const modn::Montgomery mont(n);
  // Bases as for a presignature: 24 bytes of the pseudo-random generator, the first byte with
  // as many bits as the top word of n has above a multiple of 8.
  std::array<std::uint32_t, 6> words{};
  std::array<std::uint8_t, 24> nBytes;
  modn::ToBytes(n, nBytes);
  words = BytesToWords192(nBytes);
  const int firstBits = HighestSetBit(words[0]) % 8;
  for (int round = 0; round < kMillerRabinRounds; ++round) {
    U192 a{};
    for (int draw = 0; modn::IsZero(a); ++draw) {
      if (draw == 1000) return false;
      std::array<std::uint8_t, 24> bytes;
      PrngBytes192(firstBits, bytes);
      a = modn::Mod(modn::FromBytes(bytes), n);
    }
    U192 x = mont.Pow(a, t);
    if (modn::Compare(x, U192{1, 0, 0}) == 0 || modn::Compare(x, nMinusOne) == 0) continue;
    bool witness = true;
    for (int j = 1; j < i; ++j) {
      x = modn::MulMod(x, x, n);
      if (modn::Compare(x, U192{1, 0, 0}) == 0) return false;
      if (modn::Compare(x, nMinusOne) == 0) {
        witness = false;
        break;
      }
    }
    if (witness) return false;
  }
  return true;
}

std::uint8_t checkOrder(int m, const U192& n) {
  if ((n[0] & 1) == 0) return crOrderEven;
  if (!isProbablePrime(n)) return crOrderNotPrime;
  if (modn::BitLength(n) < kOrderMinBits) return crOrderTooSmall;
  // 2^m mod n, then its powers 1..32.
  U192 u{1, 0, 0};
  for (int i = 0; i < m; ++i) u = modn::AddMod(u, u, n);
  U192 t{1, 0, 0};
  for (int k = 1; k <= kMovDegree; ++k) {
    t = modn::MulMod(t, u, n);
    if (modn::Compare(t, U192{1, 0, 0}) == 0) return crOrderMov;
  }
  return crOk;
}

std::uint8_t checkPoint(const Curve& c, const Point& q, std::uint8_t infinity,
                        std::uint8_t notOnCurve, std::uint8_t order) {
  if (q.infinity()) return infinity;
  if (!onCurve(c, q)) return notOnCurve;
  if (!multiply(c, c.n, q).infinity()) return order;
  return crOk;
}

std::uint8_t checkParams(const DstuCurve& dc, const Curve& c) {
  std::uint8_t code = CheckFieldDegree(dc.field);
  if (code == crOk) code = CheckCurveCoefficients(dc.a, dc.b);
  if (code == crOk) code = checkOrder(c.field.degree(), c.n);
  if (code == crOk) code = checkPoint(c, c.p, crBasePointInfinity, crBasePointNotOnCurve,
                                      crBasePointOrder);
  return code;
}

// Curves (and curves with a public key) that passed their checks in this process: the checks
// do not depend on anything else, and the primality test is the slow part of a verification.
class CheckedCache {
 public:
  bool contains(const std::vector<std::uint8_t>& key) {
    std::lock_guard lock(mutex_);
    return std::find(entries_.begin(), entries_.end(), key) != entries_.end();
  }
  void add(std::vector<std::uint8_t> key) {
    std::lock_guard lock(mutex_);
    if (std::find(entries_.begin(), entries_.end(), key) != entries_.end()) return;
    if (entries_.size() == kSize) entries_.erase(entries_.begin());
    entries_.push_back(std::move(key));
  }

 private:
  static constexpr std::size_t kSize = 16;
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> entries_;
};

CheckedCache& checkedCurves() {
  static CheckedCache cache;
  return cache;
}

std::vector<std::uint8_t> curveKey(const DstuCurve& c, const DstuPoint* q) {
  std::vector<std::uint8_t> key;
  auto add = [&key](std::span<const std::uint8_t> bytes) {
    key.insert(key.end(), bytes.begin(), bytes.end());
  };
  add(c.field);
  key.push_back(std::uint8_t(c.a));
  add(c.b);
  add(c.n);
  add(c.p.x);
  add(c.p.y);
  if (q != nullptr) {
    key.push_back(0xFF);
    add(q->x);
    add(q->y);
  }
  return key;
}

std::uint8_t checkParamsOnce(const DstuCurve& dc, const Curve& c) {
  auto key = curveKey(dc, nullptr);
  if (checkedCurves().contains(key)) return crOk;
  const std::uint8_t code = checkParams(dc, c);
  if (code == crOk) checkedCurves().add(std::move(key));
  return code;
}

std::uint8_t checkPublicKeyOnce(const DstuCurve& dc, const Curve& c, const Point& q,
                                const DstuPoint& dq) {
  auto key = curveKey(dc, &dq);
  if (checkedCurves().contains(key)) return crOk;
  const std::uint8_t code =
      checkPoint(c, q, crPublicKeyInfinity, crPublicKeyNotOnCurve, crPublicKeyOrder);
  if (code == crOk) checkedCurves().add(std::move(key));
  return code;
}

// --- Signing ----------------------------------------------------------------------------------

// The hash value as a field element (the low bits that fit the field); 0 becomes 1.
Element hashElement(const Curve& c, int hashId, std::span<const std::uint8_t, 32> hash) {
  Bytes24 bytes;
  WordsToBytes192(HashToFieldElement(hashId, hash), bytes);
  Element h = c.field.FromBytes(bytes);
  if (Gf2mField::IsZero(h)) h = {1, 0, 0};
  return h;
}

// r: the field element y read as an integer, cut to L - 1 bits.
U192 truncateToOrder(const Curve& c, const Element& y) {
  return modn::KeepLowBits(U192{y[0], y[1], y[2]}, modn::BitLength(c.n) - 1);
}

// A fresh random number below 2^(L-1) (below n), not zero; false when the source fails.
bool randomBelowOrder(const Curve& c, U192& e) {
  const int bits = modn::BitLength(c.n) - 1;
  if (bits <= 0) return false;
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    Bytes24 bytes;
    if (!PhysicalBytes(bytes.data(), bytes.size())) return false;
    e = modn::KeepLowBits(modn::FromBytes(bytes), bits);
    SecureWipe(bytes);
    if (!modn::IsZero(e)) return true;
  }
  return false;
}

struct Presignature {
  U192 e{};
  Element fe{};
  ~Presignature() {
    SecureWipe(e);
    Gf2mField::Wipe(fe);
  }
};

// e and F_e = x(e·P), drawn until x is not zero.
bool generatePresignature(const Curve& c, Presignature& pre, const CombTable* base) {
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    if (!randomBelowOrder(c, pre.e)) return false;
    Point r;
    if (base == nullptr || !combMultiplySecret(c, *base, pre.e, r)) r = multiply(c, pre.e, c.p);
    pre.fe = r.x;
    Gf2mField::Wipe(r.y);
    if (!Gf2mField::IsZero(pre.fe)) return true;
  }
  return false;
}

template <typename Body>
std::uint8_t guarded(Body body, std::uint8_t onException = crUnknown) {
  try {
    return body();
  } catch (...) {
    return onException;
  }
}

int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

template <std::size_t N>
std::array<std::uint8_t, N> hexToBytes(std::string_view text) {
  if (text.empty()) throw EHexConvertError("'' is not a valid hexadecimal number");
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N && 2 * i + 1 < text.size(); ++i) {
    const int hi = hexValue(text[2 * i]), lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      throw EHexConvertError("'" + std::string(text.substr(2 * i, 2)) +
                             "' is not a valid hexadecimal number");
    }
    out[i] = std::uint8_t(hi << 4 | lo);
  }
  return out;
}

} // namespace

// --- Checks -----------------------------------------------------------------------------------

std::uint8_t CheckFieldDegree(std::span<const std::uint8_t, 24> field) {
  return guarded([&]() -> std::uint8_t {
    const auto poly = Gf2mPolynomial::FromBytes(field);
    if (!poly) return crFieldDegree;
    return std::find(kFieldDegrees.begin(), kFieldDegrees.end(), poly->m) != kFieldDegrees.end()
               ? crOk
               : crFieldDegree;
  });
}

std::uint8_t CheckCurveCoefficients(int a, std::span<const std::uint8_t, 24> b) {
  if (a != 0 && a != 1) return crCurveA;
  if (std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; })) return crCurveBZero;
  return crOk;
}

std::uint8_t CheckBasePointOrder(std::span<const std::uint8_t, 24> field,
                                 std::span<const std::uint8_t, 24> n) {
  return guarded([&]() -> std::uint8_t {
    const auto poly = Gf2mPolynomial::FromBytes(field);
    const int m = poly ? poly->m : 191;
    return checkOrder(m, modn::FromBytes(n));
  });
}

std::uint8_t CheckBasePoint(const DstuCurve& curve) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    return checkPoint(*c, c->p, crBasePointInfinity, crBasePointNotOnCurve, crBasePointOrder);
  });
}

std::uint8_t CheckPublicKey(const DstuCurve& curve, const DstuPoint& q) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    return checkPoint(*c, c->fromPoint(q), crPublicKeyInfinity, crPublicKeyNotOnCurve,
                      crPublicKeyOrder);
  });
}

std::uint8_t CheckPrivateKey(const DstuCurve& curve, std::span<const std::uint8_t, 24> d,
                             const DstuPoint& q) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    U192 k = modn::FromBytes(d);
    Point r = negate(multiply(*c, k, c->p));
    const Point expected = c->fromPoint(q);
    const bool same = r.x == expected.x && r.y == expected.y;
    SecureWipe(k);
    Gf2mField::Wipe(r.x);
    Gf2mField::Wipe(r.y);
    return same ? crOk : crPrivateKey;
  });
}

// --- Keys and signatures ----------------------------------------------------------------------

std::uint8_t DstuGenerateKeys(const DstuCurve& curve, Bytes24& d, DstuPoint& q) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    U192 k{};
    if (!randomBelowOrder(*c, k)) return crPrivateKeyGeneration;
    const Point pub = negate(multiply(*c, k, c->p));
    if (pub.infinity()) {
      SecureWipe(k);
      return crPublicKeyGeneration;
    }
    modn::ToBytes(k, d);
    q = Curve::toPoint(pub);
    SecureWipe(k);
    return crOk;
  });
}

std::uint8_t DstuMakePresignature(const DstuCurve& curve, std::span<const std::uint8_t, 24> e,
                                  DstuPresignature& presignature) {
  return guarded(
      [&]() -> std::uint8_t {
        std::uint8_t code;
        const auto c = makeCurve(curve, code);
        if (!c) return code;
        Presignature pre;
        pre.e = modn::FromBytes(e);
        Point r = multiply(*c, pre.e, c->p);
        pre.fe = r.x;
        Gf2mField::Wipe(r.y);
        if (Gf2mField::IsZero(pre.fe)) return crPresignature;
        modn::ToBytes(pre.e, presignature.e);
        Gf2mField::ToBytes(pre.fe, presignature.fe);
        return crOk;
      },
      crPresignature);
}

std::uint8_t DstuSign(int hashId, std::span<const std::uint8_t, 32> hash, const DstuCurve& curve,
                      std::span<const std::uint8_t, 24> d, const DstuPoint& q,
                      const DstuPresignature* given, unsigned flags, Bytes48& signature) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    if (flags & dsCheckParams) {
      code = checkParamsOnce(curve, *c);
      if (code != crOk) return code;
    }
    if (flags & dsCheckPrivateKey) {
      code = CheckPrivateKey(curve, d, q);
      if (code != crOk) return code;
    }
    const bool useGiven = (flags & dsGivenPresignature) != 0;
    if (useGiven && given == nullptr) return crPresignature;
    // The base point's comb for the presignatures, on a checked curve.
    std::shared_ptr<const CombTable> baseComb;
    if (!useGiven && (flags & dsCheckParams) && combsOn.load(std::memory_order_relaxed)) {
      baseComb = combs().get(curveKey(curve, nullptr), *c, c->p, 1);
    }
    const Element h = hashElement(*c, hashId, hash);
    U192 key = modn::FromBytes(d);
    std::uint8_t result = crPresignature;
    for (int attempt = 0; attempt < kRetries; ++attempt) {
      Presignature pre;
      if (useGiven) {
        pre.e = modn::FromBytes(given->e);
        pre.fe = c->field.FromBytes(given->fe);
      } else if (!generatePresignature(*c, pre, baseComb.get())) {
        break;
      }
      const U192 r = truncateToOrder(*c, c->field.Mul(h, pre.fe));
      if (modn::IsZero(r)) {
        if (useGiven) {
          result = crPresignatureRZero;
          break;
        }
        continue;
      }
      // s = (e + d·r) mod n
      U192 dr = modn::MulMod(modn::Mod(key, c->n), r, c->n);
      U192 s = modn::AddMod(modn::Mod(pre.e, c->n), dr, c->n);
      SecureWipe(dr);
      if (modn::IsZero(s)) {
        if (useGiven) {
          result = crPresignatureSZero;
          break;
        }
        continue;
      }
      modn::ToBytes(s, std::span<std::uint8_t, 24>(signature.data(), 24));
      modn::ToBytes(r, std::span<std::uint8_t, 24>(signature.data() + 24, 24));
      result = crOk;
      break;
    }
    SecureWipe(key);
    return result;
  });
}

std::uint8_t DstuVerify(int hashId, std::span<const std::uint8_t, 32> hash,
                        std::span<const std::uint8_t, 48> signature, const DstuCurve& curve,
                        const DstuPoint& q, unsigned flags, bool& valid) {
  valid = false;
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    const Point pub = c->fromPoint(q);
    if (flags & dvCheckParams) {
      code = checkParamsOnce(curve, *c);
      if (code != crOk) return code;
    }
    if (flags & dvCheckPublicKey) {
      code = checkPublicKeyOnce(curve, *c, pub, q);
      if (code != crOk) return code;
    }
    const Element h = hashElement(*c, hashId, hash);
    const U192 s = modn::FromBytes(signature.subspan<0, 24>());
    const U192 r = modn::FromBytes(signature.subspan<24, 24>());
    if (modn::IsZero(r) || modn::Compare(r, c->n) >= 0) return crSignatureR;
    if (modn::IsZero(s) || modn::Compare(s, c->n) >= 0) return crSignatureS;
    // The combs only for a checked curve and key (on the curve, of the checked prime order).
    std::shared_ptr<const CombTable> baseComb, keyComb;
    if ((flags & dvCheckParams) && (flags & dvCheckPublicKey) && combsOn.load(std::memory_order_relaxed)) {
      baseComb = combs().get(curveKey(curve, nullptr), *c, c->p, 1);
      if (baseComb) keyComb = combs().get(curveKey(curve, &q), *c, pub, kCombKeyUses);
    }
    const Point sum = keyComb ? combMultiplyAdd(*c, *baseComb, s, *keyComb, r)
                              : addPoints(*c, multiply(*c, s, c->p), multiply(*c, r, pub));
    const U192 check = truncateToOrder(*c, c->field.Mul(h, sum.x));
    valid = modn::Compare(check, r) == 0;
    return crOk;
  });
}

// --- Compression ------------------------------------------------------------------------------

std::uint8_t CompressPoint(const DstuCurve& curve, const DstuPoint& point, Bytes24& compressed) {
  return guarded(
      [&]() -> std::uint8_t {
        std::uint8_t code;
        const auto c = makeCurve(curve, code);
        if (!c) return crPointCompression;
        const Point q = c->fromPoint(point);
        compressed = {};
        if (Gf2mField::IsZero(q.x)) return crOk;
        const Gf2mField& f = c->field;
        Element x = q.x;
        x[0] = (x[0] & ~1ull) | f.Trace(f.Mul(q.y, f.Inv(q.x)));
        Gf2mField::ToBytes(x, compressed);
        return crOk;
      },
      crPointCompression);
}

std::uint8_t DecompressPoint(std::span<const std::uint8_t, 24> compressed, const DstuCurve& curve,
                             DstuPoint& point) {
  return guarded(
      [&]() -> std::uint8_t {
        std::uint8_t code;
        const auto c = makeCurve(curve, code);
        if (!c) return crPointDecompression;
        const Gf2mField& f = c->field;
        Element x = f.FromBytes(compressed);
        Point q;
        if (Gf2mField::IsZero(x)) {
          // The point with x = 0: y^2 = B.
          q = {x, f.Sqrt(c->b)};
        } else {
          const std::uint64_t k = x[0] & 1;
          // A point of odd order has the trace of x equal to that of A; the lowest bit of x,
          // whose trace is 1, was given over to the choice of y.
          if (f.Trace(x) != f.Trace(c->a)) x[0] ^= 1;
          if (Gf2mField::IsZero(x)) return crPointDecompression;
          // (y/x)^2 + (y/x) = x + A + B/x^2
          const Element w =
              Gf2mField::Add(Gf2mField::Add(x, c->a), f.Mul(c->b, f.Sqr(f.Inv(x))));
          Element z;
          if (!f.SolveQuadratic(w, z)) return crPointDecompression;
          if (f.Trace(z) != k) z = Gf2mField::Add(z, Element{1, 0, 0});
          q = {x, f.Mul(z, x)};
        }
        if (!onCurve(*c, q)) return crPointDecompression;
        point = Curve::toPoint(q);
        return crOk;
      },
      crPointDecompression);
}

// --- Point arithmetic -------------------------------------------------------------------------

std::uint8_t DstuMultiply(const DstuCurve& curve, std::span<const std::uint8_t, 24> k,
                          const DstuPoint& point, DstuPoint& result) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    U192 scalar = modn::FromBytes(k);
    result = Curve::toPoint(multiply(*c, scalar, c->fromPoint(point)));
    SecureWipe(scalar);
    return crOk;
  });
}

std::uint8_t DstuAdd(const DstuCurve& curve, const DstuPoint& a, const DstuPoint& b,
                     DstuPoint& result) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    result = Curve::toPoint(addPoints(*c, c->fromPoint(a), c->fromPoint(b)));
    return crOk;
  });
}

std::uint8_t DstuCombMultiplyAdd(const DstuCurve& curve, std::span<const std::uint8_t, 24> k1,
                                const DstuPoint& x1, std::span<const std::uint8_t, 24> k2,
                                const DstuPoint& x2, DstuPoint& result) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    const CombTable t1 = makeComb(*c, c->fromPoint(x1)), t2 = makeComb(*c, c->fromPoint(x2));
    if (t1.empty() || t2.empty()) return crUnknown;
    result = Curve::toPoint(
        combMultiplyAdd(*c, t1, modn::FromBytes(k1), t2, modn::FromBytes(k2)));
    return crOk;
  });
}

std::uint8_t DstuCombMultiplySecret(const DstuCurve& curve, std::span<const std::uint8_t, 24> e,
                                    const DstuPoint& x, DstuPoint& result) {
  return guarded([&]() -> std::uint8_t {
    std::uint8_t code;
    const auto c = makeCurve(curve, code);
    if (!c) return code;
    const Point point = c->fromPoint(x);
    const CombTable table = makeComb(*c, point);
    if (table.empty()) return crUnknown;
    const U192 k = modn::FromBytes(e);
    Point r;
    if (!combMultiplySecret(*c, table, k, r)) r = multiply(*c, k, point);
    result = Curve::toPoint(r);
    return crOk;
  });
}

void DstuUseCombs(bool on) { combsOn.store(on, std::memory_order_relaxed); }

DstuPoint DstuNegate(const DstuPoint& point) {
  DstuPoint r = point;
  for (std::size_t i = 0; i < r.y.size(); ++i) r.y[i] ^= r.x[i];
  return r;
}

bool DstuOnCurve(const DstuCurve& curve, const DstuPoint& point) {
  std::uint8_t code;
  const auto c = makeCurve(curve, code);
  return c && onCurve(*c, c->fromPoint(point));
}

Bytes24 DstuHashElement(int hashId, std::span<const std::uint8_t, 32> hash,
                        const DstuCurve& curve) {
  Bytes24 out{};
  std::uint8_t code;
  const auto c = makeCurve(curve, code);
  if (c) Gf2mField::ToBytes(hashElement(*c, hashId, hash), out);
  return out;
}

// --- Texts and the synchro --------------------------------------------------------------------

Bytes24 HexToBytes24(std::string_view text) { return hexToBytes<24>(text); }
Bytes48 HexToBytes48(std::string_view text) { return hexToBytes<48>(text); }

std::string BytesToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

bool IsCanonicalDstuHex(std::string_view text, std::size_t groups) {
  if (text.size() != 48 * groups) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return false;
    if (i % 48 == 0 && ch > '7') return false;
  }
  return true;
}

std::uint8_t SynchroMiddleByte(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  const std::size_t k = bytes.size() - 1;
  return bytes[(k + 1) / 2];
}

std::uint16_t SynchroPairWord(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return 0;
  const std::size_t k = bytes.size() - 1;
  return std::uint16_t(bytes[bytes[0] % k] << 8 | bytes[k]);
}

} // namespace tavn::crypto
