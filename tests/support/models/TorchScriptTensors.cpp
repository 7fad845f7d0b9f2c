// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/TorchScriptTensors.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace qm::test {
namespace {

// One value on the pickle machine's stack. Lists, dictionaries and objects
// are shared, as pickle's memo shares them: an APPENDS or BUILD reaches the
// value wherever it was stored.
struct Node;
using Value = std::shared_ptr<Node>;

// One type serves every kind of value, and `kind` tells which fields count. Tuples and lists are
// both `sequence`, and a `mark` is only a divider on the stack.
struct Node {
    enum class Kind { none, boolean, number, text, sequence, dictionary, global, object, tensor, persistent, mark };
    Kind kind = Kind::none;
    // Also holds 1 or 0 for a boolean.
    std::int64_t number = 0;
    QString text; // a string, a global's "module name", an object's class
    std::vector<Value> items;
    // Pairs in the order they were set. A key set twice stays twice, as nothing here looks for an
    // earlier one.
    std::vector<std::pair<Value, Value>> entries;
    // What BUILD attached to an object; null until then, so `collect` tests it first.
    Value state;
    TorchScriptTensor tensor;
};

Value make(Node::Kind kind)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    return node;
}

// Throws what `TorchScriptTensors::read` catches. Being noreturn, it can end a function that
// returns a value, as in `reduce`.
[[noreturn]] void refuse(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// Runs a pickle's operations over a stack and a memo. `step` handles those that read a value or
// the memo and passes the rest to `build`, which combines what is on the stack. Classes and
// functions are kept as names only: `reduce` compares the name with the few it imitates and
// refuses the others, so no call from the pickle is carried out.
class PickleMachine {
public:
    explicit PickleMachine(const QByteArray& bytes) : m_bytes(bytes) {}

    // The pickle ends at its STOP operation '.', and the value on top of the stack is the result.
    // Bytes after it are not read.
    Value run()
    {
        for (;;) {
            const auto op = static_cast<unsigned char>(take(1)[0]);
            if (op == '.')
                return pop();
            step(op);
        }
    }

private:
    QByteArray take(qsizetype count)
    {
        // Each read of a counted length comes through here, so a length that runs past the end is
        // refused before any byte is used.
        if (count < 0 || m_at + count > m_bytes.size())
            refuse(u"the pickle ends early"_qs);
        const QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }
    std::uint32_t unsignedOf(qsizetype count)
    {
        const QByteArray raw = take(count);
        std::uint32_t value = 0;
        // The lowest byte comes first, so the loop starts at the last: bytes 01 02 give 0x0201, or
        // 513.
        for (qsizetype i = count - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(raw[i]);
        return value;
    }
    QByteArray line()
    {
        const qsizetype end = m_bytes.indexOf('\n', m_at);
        if (end < 0)
            refuse(u"the pickle ends early"_qs);
        const QByteArray part = m_bytes.mid(m_at, end - m_at);
        // Steps over the newline, which is not part of the returned text.
        m_at = end + 1;
        return part;
    }

    void push(Value value) { m_stack.push_back(std::move(value)); }
    Value pop()
    {
        if (m_stack.empty())
            refuse(u"the pickle's stack runs empty"_qs);
        Value value = m_stack.back();
        m_stack.pop_back();
        return value;
    }
    // The values above the topmost mark, which is removed.
    std::vector<Value> popToMark()
    {
        std::vector<Value> items;
        while (!m_stack.empty() && m_stack.back()->kind != Node::Kind::mark)
            items.insert(items.begin(), pop());
        if (m_stack.empty())
            refuse(u"the pickle has no mark"_qs);
        m_stack.pop_back();
        return items;
    }
    // Leaves the value in place and shares it, so a change made through the result also shows in
    // the memo and in any container that holds the value.
    Value top()
    {
        if (m_stack.empty())
            refuse(u"the pickle's stack runs empty"_qs);
        return m_stack.back();
    }
    Value sequence(std::vector<Value> items)
    {
        Value value = make(Node::Kind::sequence);
        value->items = std::move(items);
        return value;
    }
    Value number(std::int64_t n)
    {
        Value value = make(Node::Kind::number);
        value->number = n;
        return value;
    }
    Value text(const QByteArray& utf8)
    {
        Value value = make(Node::Kind::text);
        value->text = QString::fromUtf8(utf8);
        return value;
    }
    Value memo(std::uint32_t index)
    {
        const auto found = m_memo.find(index);
        if (found == m_memo.end())
            refuse(u"the pickle reads an empty memo slot"_qs);
        return found->second;
    }

    // Reads the operation `op`: a value, a memo entry or else one that builds
    // a container or an object from the values on the stack.
    void step(unsigned char op);
    void build(unsigned char op);
    Value reduce(const Value& callable, const Value& arguments);

    // A reference, so the bytes must outlive the machine.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    std::vector<Value> m_stack;
    std::map<std::uint32_t, Value> m_memo;
};

void PickleMachine::step(unsigned char op)
{
    switch (op) {
    // The protocol number is read and dropped: the operations mean the same here whatever it says.
    case 0x80: take(1); return;                        // PROTO
    // A frame's length only helps a reader that loads in pieces; here all the bytes are in memory.
    case 0x95: take(8); return;                        // FRAME
    case '(': push(make(Node::Kind::mark)); return;    // MARK
    case 'N': push(make(Node::Kind::none)); return;    // NONE
    case 0x88: case 0x89: {                            // NEWTRUE, NEWFALSE
        // Kept apart from numbers, so that `numbersOf` refuses a flag in a shape.
        Value value = make(Node::Kind::boolean);
        value->number = op == 0x88;
        push(value);
        return;
    }
    case 'K': push(number(unsignedOf(1))); return;     // BININT1
    case 'M': push(number(unsignedOf(2))); return;     // BININT2
    // The cast restores the sign: FF FF FF FF is read as 4294967295 and becomes -1.
    case 'J': push(number(std::int32_t(unsignedOf(4)))); return; // BININT
    case 0x8a: {                                       // LONG1
        const int count = int(unsignedOf(1));
        if (count > 8)
            refuse(u"the pickle holds a number too large"_qs);
        const QByteArray raw = take(count);
        std::int64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(raw[i]);
        // LONG1 is in two's complement of `count` bytes: the single byte FF is read as 255, and
        // 255 - 256 gives -1. With eight bytes the top bit already is the sign, and shifting by 64
        // would be undefined.
        if (count > 0 && count < 8 && (raw[count - 1] & 0x80))
            value -= std::int64_t(1) << (8 * count);
        push(number(value));
        return;
    }
    case 'G': take(8); push(make(Node::Kind::none)); return; // BINFLOAT: no tensor depends on one
    case 'X': push(text(take(unsignedOf(4)))); return;  // BINUNICODE
    case 0x8c: push(text(take(unsignedOf(1)))); return; // SHORT_BINUNICODE
    case 'c': {                                         // GLOBAL
        // Read in a statement of its own, because the operands of + may be evaluated in either
        // order and the module's line comes before the name's.
        const QByteArray module = line();
        Value value = make(Node::Kind::global);
        value->text = QString::fromUtf8(module + ' ' + line());
        push(value);
        return;
    }
    case 'q': m_memo[unsignedOf(1)] = top(); return;    // BINPUT
    case 'r': m_memo[unsignedOf(4)] = top(); return;    // LONG_BINPUT
    // The slot is the memo's size before the insertion, so the first value goes to slot 0 and the
    // next to slot 1.
    case 0x94: m_memo[std::uint32_t(m_memo.size())] = top(); return; // MEMOIZE
    case 'h': push(memo(unsignedOf(1))); return;        // BINGET
    case 'j': push(memo(unsignedOf(4))); return;        // LONG_BINGET
    case ')': push(sequence({})); return;               // EMPTY_TUPLE
    case ']': push(sequence({})); return;               // EMPTY_LIST
    case '}': push(make(Node::Kind::dictionary)); return; // EMPTY_DICT
    default:
        build(op);
    }
}

void PickleMachine::build(unsigned char op)
{
    switch (op) {
    case 't': push(sequence(popToMark())); return;      // TUPLE
    case 0x85: case 0x86: case 0x87: {                  // TUPLE1, TUPLE2, TUPLE3
        // The operation's number gives the length: 0x86 - 0x84 is 2. The slots fill from the back,
        // since the last item lies on top.
        std::vector<Value> items(std::size_t(op - 0x84));
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            *item = pop();
        push(sequence(std::move(items)));
        return;
    }
    // The item has to come off first, for the list lies beneath it.
    case 'a': { Value item = pop(); top()->items.push_back(item); return; } // APPEND
    case 'e': {                                          // APPENDS
        std::vector<Value> items = popToMark();
        Value list = top();
        list->items.insert(list->items.end(), items.begin(), items.end());
        return;
    }
    case 's': {                                          // SETITEM
        // The key was pushed before its value, so the value comes off first.
        Value value = pop();
        Value key = pop();
        top()->entries.emplace_back(key, value);
        return;
    }
    case 'u': {                                          // SETITEMS
        std::vector<Value> items = popToMark();
        if (items.size() % 2 != 0)
            refuse(u"the pickle sets a key without a value"_qs);
        Value dictionary = top();
        for (std::size_t i = 0; i < items.size(); i += 2)
            dictionary->entries.emplace_back(items[i], items[i + 1]);
        return;
    }
    case 'Q': {                                          // BINPERSID
        Value value = make(Node::Kind::persistent);
        // Takes over the parts of the storage's identifier, which `reduce` reads by position.
        value->items = pop()->items;
        push(value);
        return;
    }
    case 0x81: {                                         // NEWOBJ
        pop(); // the arguments: torch's modules are made empty, then built
        const Value type = pop();
        Value value = make(Node::Kind::object);
        value->text = type->text;
        push(value);
        return;
    }
    // The state is only attached, not applied. `collect` later reads a module's attributes from
    // it.
    case 'b': { Value state = pop(); top()->state = state; return; } // BUILD
    case 'R': {                                          // REDUCE
        const Value arguments = pop();
        const Value callable = pop();
        push(reduce(callable, arguments));
        return;
    }
    default:
        refuse(u"the pickle uses an operation this reader does not know (0x"_qs + QString::number(op, 16) + u')');
    }
}

// Used for sizes and strides alike. An empty tuple gives an empty list, as a scalar tensor has.
std::vector<std::int64_t> numbersOf(const Value& value)
{
    std::vector<std::int64_t> numbers;
    for (const Value& item : value->items) {
        if (item->kind != Node::Kind::number)
            refuse(u"a tensor's shape is not a list of numbers"_qs);
        numbers.push_back(item->number);
    }
    return numbers;
}

Value PickleMachine::reduce(const Value& callable, const Value& arguments)
{
    const QString& name = callable->text;
    const std::vector<Value>& args = arguments->items;
    if (name == u"torch._utils _rebuild_tensor_v2"_qs) {
        // (storage, offset, sizes, strides, requires_grad, hooks); the storage
        // is ("storage", type, key, device, count).
        if (args.size() < 4 || args[0]->kind != Node::Kind::persistent || args[0]->items.size() < 3)
            refuse(u"a tensor is not a view of a stored storage"_qs);
        Value tensor = make(Node::Kind::tensor);
        // The key of the archive entry that holds the numbers; nothing is loaded here.
        tensor->tensor.storage = args[0]->items[2]->text;
        // Drops the module: "torch FloatStorage" leaves "FloatStorage", the name that `gather`
        // compares with.
        tensor->tensor.storageType = args[0]->items[1]->text.section(u' ', 1);
        tensor->tensor.offset = args[1]->number;
        tensor->tensor.sizes = numbersOf(args[2]);
        tensor->tensor.strides = numbersOf(args[3]);
        if (tensor->tensor.sizes.size() != tensor->tensor.strides.size())
            refuse(u"a tensor's shape and strides differ in length"_qs);
        return tensor;
    }
    if (name == u"collections OrderedDict"_qs)
        return make(Node::Kind::dictionary);
    // TorchScript's typed lists are their first argument.
    if (name.startsWith(u"torch.jit._pickle build_"_qs) && !args.empty())
        return args.front();
    refuse(u"the pickle calls "_qs + name + u", which this reader does not run"_qs);
}

// Walks the modules depth first and joins attribute names with dots, so "encoder" within "_model"
// becomes "_model.encoder". Only attributes that are objects or tensors themselves count; a tensor
// inside a list or dictionary is not found.
void collect(const Value& object, const QString& path, std::map<QString, TorchScriptTensor>& tensors)
{
    if (!object->state || object->state->kind != Node::Kind::dictionary)
        return;
    for (const auto& [key, value] : object->state->entries) {
        const QString name = path.isEmpty() ? key->text : path + u'.' + key->text;
        if (value->kind == Node::Kind::object)
            collect(value, name, tensors);
        else if (value->kind == Node::Kind::tensor)
            tensors.emplace(name, value->tensor);
    }
}

} // namespace

std::int64_t TorchScriptTensor::count() const
{
    std::int64_t total = 1;
    for (const std::int64_t size : sizes)
        total *= size;
    return total;
}

// Copies the view out in row-major order, moving the last dimension fastest. It gives nothing for
// a storage of another type or for an element outside the bytes. A dimension of 0 gives an empty
// list, which is still a result, and a tensor without dimensions gives the one value at `offset`.
std::optional<std::vector<float>> TorchScriptTensor::gather(const QByteArray& storageBytes) const
{
    if (storageType != u"FloatStorage"_qs)
        return std::nullopt;
    // Counted in whole floats, as are `offset` and the strides: 10 bytes hold 2.
    const std::int64_t available = storageBytes.size() / std::int64_t(sizeof(float));
    std::vector<float> values;
    values.reserve(std::size_t(count()));
    std::vector<std::int64_t> index(sizes.size(), 0);
    for (std::int64_t n = 0; n < count(); ++n) {
        // With offset 4 and strides {3, 1}, index {1, 2} is element 4 + 3 + 2 = 9.
        std::int64_t at = offset;
        for (std::size_t d = 0; d < sizes.size(); ++d)
            at += index[d] * strides[d];
        if (at < 0 || at >= available)
            return std::nullopt;
        values.push_back(qFromLittleEndian<float>(storageBytes.constData() + at * std::int64_t(sizeof(float))));
        // Counts up like an odometer: with sizes {2, 3}, index {0, 2} reaches 3 in the last place,
        // resets it to 0 and carries, giving {1, 0}.
        for (std::size_t d = sizes.size(); d-- > 0;) {
            if (++index[d] < sizes[d])
                break;
            index[d] = 0;
        }
    }
    return values;
}

std::optional<std::map<QString, TorchScriptTensor>> TorchScriptTensors::read(const QByteArray& pickle, QString& error)
{
    try {
        const Value root = PickleMachine(pickle).run();
        // The names are built from an object's attributes, so any other kind of root has none to
        // offer.
        if (root->kind != Node::Kind::object)
            refuse(u"the pickle does not hold a module"_qs);
        std::map<QString, TorchScriptTensor> tensors;
        collect(root, {}, tensors);
        return tensors;
    } catch (const std::runtime_error& failure) {
        error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
}

} // namespace qm::test
