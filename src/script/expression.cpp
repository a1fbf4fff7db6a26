#include "script/expression.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/shift_jis.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr std::size_t kConditionCopySize = 400;
// Room for a whole line buffer; longer lists fall back to the heap.
constexpr std::size_t kAssignmentCopySize = 2048;
constexpr int kRandomDigits = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a byte does in an expression. A table lookup and a few bit tests are much cheaper here
// than the indirect jump a switch over characters (or over equal roles) compiles to.
enum Role : std::uint8_t {
  kInvalid = 0,
  kDigit = 1,
  kVariable = 2,
  kOperator = 4,
  kEnd = 8,
  kRandom = 16,
  kBitwise = 32,
};

constexpr std::array<Role, 256> kRoles = [] {
  std::array<Role, 256> roles{};
  for (char c = '0'; c <= '9'; ++c) roles[static_cast<std::uint8_t>(c)] = kDigit;
  for (char c : std::string_view("+-*/%")) roles[static_cast<std::uint8_t>(c)] = kOperator;
  for (char c : std::string_view("VSPFEGT")) roles[static_cast<std::uint8_t>(c)] = kVariable;
  for (char c : std::string_view("!&,;<=>]|")) roles[static_cast<std::uint8_t>(c)] = kEnd;
  roles[0] = kEnd;
  roles['_'] = kBitwise;
  roles['R'] = kRandom;
  return roles;
}();

Role RoleOf(char c) { return kRoles[static_cast<std::uint8_t>(c)]; }

bool EndsExpression(char c) { return RoleOf(c) & kEnd; }

// Digits of the index after a variable letter; 0 for letters that name no variable.
int IndexWidth(char kind) {
  if (!(RoleOf(kind) & kVariable)) return 0;
  return kind == 'G' ? 1 : kind == 'T' ? 4 : 3;
}

std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// `op` is one of + - * / % & | ^. Unsigned arithmetic keeps overflow defined; the two divisions
// that would trap (by 0, and INT_MIN by -1) are answered without dividing. Tests rather than a
// switch: an indirect jump per operator costs more than the whole evaluation of a term.
[[gnu::always_inline]] inline std::int32_t Apply(char op, std::int32_t a, std::int32_t b) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  if (op == '+') return Wrap(ua + ub);
  if (op == '-') return Wrap(ua - ub);
  if (op == '*') return Wrap(ua * ub);
  if (op == '/') {
    if (b == 0) return 0;
    return b == -1 ? Wrap(0u - ua) : a / b;
  }
  if (op == '%') return b == 0 || b == -1 ? 0 : a % b;
  if (op == '&') return a & b;
  if (op == '|') return a | b;
  return a ^ b;
}

char At(std::string_view text, std::size_t pos) { return pos < text.size() ? text[pos] : '\0'; }

[[gnu::cold, gnu::noinline]] void ReportMalformedIndex(std::string_view text, std::size_t pos,
                                                       int width, ExpressionContext& ctx) {
  std::string_view written = text.substr(pos, width);
  ctx.error = ConversionError{std::string(written.substr(0, written.find('\0')))};
}

// The `width` digits at `pos` as a number, or -1 with the malformed index recorded in ctx.
[[gnu::always_inline]] inline int ReadIndex(std::string_view text, std::size_t pos, int width,
                                            ExpressionContext& ctx) {
  if (pos + width <= text.size()) {
    const char* digits = text.data() + pos;
    int n = 0;
    int i = 0;
    for (; i < width && IsDigit(digits[i]); ++i) n = n * 10 + (digits[i] - '0');
    if (i == width) return n;
  }
  ReportMalformedIndex(text, pos, width, ctx);
  return -1;
}

// An indirect index that lies outside V000..V999 names no variable.
std::int32_t* Indirect(Variables& variables, int n) {
  const std::int32_t target = variables.V[n];
  return target >= 0 && target < 1000 ? &variables.V[target] : nullptr;
}

std::int32_t ReadVariable(Variables& variables, char kind, int n) {
  if (kind == 'V') return variables.V[n];
  if (kind == 'S') return variables.S[n];
  if (kind == 'F') return variables.F.Test(n);
  if (kind == 'G') return variables.G(n);
  if (kind == 'P') {
    const std::int32_t* target = Indirect(variables, n);
    return target ? *target : 0;
  }
  if (kind == 'E') return variables.E.Test(n);
  return variables.T.Test(n);
}

// `R` with up to six digits N: NextRandom() mod N. No digits, or N = 0, read 0.
std::int32_t RandomTerm(std::string_view text, std::size_t& pos, ExpressionContext& ctx) {
  std::uint32_t limit = 0;
  for (int digits = 0; digits < kRandomDigits && IsDigit(At(text, pos)); ++digits, ++pos) {
    limit = limit * 10 + static_cast<std::uint32_t>(text[pos] - '0');
  }
  if (limit == 0 || !ctx.next_random) return 0;
  return Wrap(ctx.next_random() % limit);
}

// Moves `pos` to the character that ends the expression, stepping over two-byte characters
// whole so that a trail byte is never taken for a terminator.
void SkipToTerminator(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && !EndsExpression(text[pos])) {
    pos += IsSjisLead(static_cast<std::uint8_t>(text[pos])) ? 2 : 1;
  }
  if (pos > text.size()) pos = text.size();
}

// Evaluates from `pos` and leaves `pos` on the terminator (or the end). False when an index was
// malformed; ctx.error then says which.
bool Evaluate(std::string_view text, std::size_t& pos, ExpressionContext& ctx,
              std::int32_t& value) {
  std::int32_t accumulator = 0;
  std::int32_t current = 0;
  char op = '+';
  // A local cursor stays in a register; `pos` is written once on the way out.
  std::size_t i = pos;
  bool valid = true;
  while (i < text.size()) {
    const char c = text[i];
    const Role role = RoleOf(c);
    if (role & kDigit) {
      current =
          Wrap(static_cast<std::uint32_t>(current) * 10u + static_cast<std::uint32_t>(c - '0'));
      ++i;
      continue;
    }
    if (role & kVariable) {
      const int width = IndexWidth(c);
      const int n = ReadIndex(text, i + 1, width, ctx);
      if (n < 0) {
        pos = i;
        return false;
      }
      current = ReadVariable(ctx.variables, c, n);
      i += 1 + static_cast<std::size_t>(width);
      continue;
    }
    if (role & kOperator) {
      accumulator = Apply(op, accumulator, current);
      op = c;
      current = 0;
      ++i;
      continue;
    }
    if (role & kEnd) break;
    if (role & kRandom) {
      ++i;
      current = RandomTerm(text, i, ctx);
      continue;
    }
    if (role & kBitwise) {
      const char bitwise = At(text, i + 1);
      if (bitwise == '&' || bitwise == '|' || bitwise == 'X') {
        accumulator = Apply(op, accumulator, current);
        op = bitwise == 'X' ? '^' : bitwise;
        current = 0;
        i += 2;
        continue;
      }
    }
    // An unknown character voids the whole expression, but the text after its terminator (the
    // comparison of a condition) still counts.
    SkipToTerminator(text, i);
    valid = false;
    break;
  }
  pos = i;
  value = valid ? Apply(op, accumulator, current) : 0;
  return true;
}

// The two copies made before parsing: a condition stops at `)` and drops only blanks; an
// assignment list also drops tabs and full-width blanks.
enum class Copy { kCondition, kAssignments };

// Copies `text` up to NUL (or `)`), upper-casing ASCII letters and dropping blanks, into at most
// `capacity` bytes. Two-byte characters are kept whole: their trail bytes are never folded, and
// a full-width blank is recognised only where a character starts.
template <Copy kCopy>
std::size_t CopyUpperCased(std::string_view text, char* out, std::size_t capacity) {
  constexpr bool kAssignmentRules = kCopy == Copy::kAssignments;
  std::size_t size = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == 0 || (!kAssignmentRules && b == ')')) break;
    if (SjisCharacterWidth(text, i) == 2) {
      const bool full_width_blank = b == 0x81 && text[i + 1] == '\x40';
      if (!(kAssignmentRules && full_width_blank)) {
        if (size + 2 > capacity) break;
        out[size++] = text[i];
        out[size++] = text[i + 1];
      }
      i += 2;
      continue;
    }
    ++i;
    if (b == ' ' || (kAssignmentRules && b == '\t')) continue;
    if (size == capacity) break;
    const bool lower = static_cast<unsigned>(b - 'a') < 26u;
    out[size++] = static_cast<char>(lower ? b - ('a' - 'A') : b);
  }
  return size;
}

template <std::size_t kBits>
void StoreFlag(BitArray<kBits>& bits, int n, std::int32_t value) {
  if (value == 0) bits.Clear(n);
  if (value == 1) bits.Set(n);
}

void Store(ExpressionContext& ctx, char kind, int n, std::int32_t value) {
  Variables& variables = ctx.variables;
  switch (kind) {
    case 'V':
      variables.V[n] = value;
      return;
    case 'S':
      variables.S[n] = value;
      if ((n == sys::kSaveLoadLock || n == sys::kSavingAllowed) && ctx.menu_variable_assigned)
        ctx.menu_variable_assigned(n);
      return;
    case 'G':
      variables.G(n) = value;
      return;
    case 'P':
      if (std::int32_t* target = Indirect(variables, n)) *target = value;
      return;
    case 'F':
      StoreFlag(variables.F, n, value);
      return;
    case 'E':
      StoreFlag(variables.E, n, value);
      return;
    default:
      StoreFlag(variables.T, n, value);
      return;
  }
}

// One `X000=expr` statement; false when it stopped at a malformed index.
bool ExecuteStatement(std::string_view statement, ExpressionContext& ctx) {
  if (statement.empty()) return true;
  const char kind = statement[0];
  const int width = IndexWidth(kind);
  if (width == 0) return true;
  const int n = ReadIndex(statement, 1, width, ctx);
  if (n < 0) return false;
  // The character after the index separates it from the value, whatever it is; a statement that
  // ends before it has no value to store.
  std::size_t pos = 2 + static_cast<std::size_t>(width);
  if (pos > statement.size()) return true;
  std::int32_t value = 0;
  if (!Evaluate(statement, pos, ctx, value)) return false;
  Store(ctx, kind, n, value);
  return true;
}

}  // namespace

std::string ConversionErrorMessage(const ConversionError& error) {
  std::string message = "'";
  message += SjisToUtf8(error.text);
  message += "' is not a valid integer value";
  return message;
}

std::int32_t EvaluateExpression(std::string_view text, ExpressionContext& ctx) {
  ctx.error.reset();
  std::size_t pos = 0;
  std::int32_t value = 0;
  return Evaluate(text, pos, ctx, value) ? value : 0;
}

bool EvaluateCondition(std::string_view text, ExpressionContext& ctx) {
  ctx.error.reset();
  if (!text.empty() && text[0] == '(') text.remove_prefix(1);
  char copy[kConditionCopySize];
  const std::string_view condition(copy, CopyUpperCased<Copy::kCondition>(text, copy, sizeof copy));
  bool result = false;
  std::size_t pos = 0;
  for (;;) {
    std::int32_t left = 0;
    if (!Evaluate(condition, pos, ctx, left)) return false;
    if (pos >= condition.size()) return result;
    const char comparison = condition[pos++];
    const bool or_equal = At(condition, pos) == '=';
    if (or_equal) ++pos;
    std::int32_t right = 0;
    if (!Evaluate(condition, pos, ctx, right)) return false;
    switch (comparison) {
      case '=':
        result = left == right;
        break;
      case '!':
        result = left != right;
        break;
      case '<':
        result = or_equal ? left <= right : left < right;
        break;
      case '>':
        result = or_equal ? left >= right : left > right;
        break;
      default:  // not a comparison: the result so far stands
        break;
    }
    if (pos >= condition.size()) return result;
    const char join = condition[pos++];
    if (join == '&') {
      if (!result) return false;
    } else if (join == '|') {
      if (result) return true;
    } else {
      return result;
    }
  }
}

void ExecuteAssignments(std::string_view text, ExpressionContext& ctx) {
  ctx.error.reset();
  char stack_copy[kAssignmentCopySize];
  std::string heap_copy;
  char* copy = stack_copy;
  if (text.size() > sizeof stack_copy) {
    heap_copy.resize(text.size());
    copy = heap_copy.data();
  }
  std::string_view rest(copy, CopyUpperCased<Copy::kAssignments>(text, copy, text.size()));
  for (;;) {
    const std::size_t end = rest.find(';');
    if (!ExecuteStatement(rest.substr(0, end), ctx)) return;
    if (end == std::string_view::npos) return;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace tsumugi
