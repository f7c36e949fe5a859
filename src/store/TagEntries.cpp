/*
 * Holds a sequence of record numbers addressed by position, in a tree whose entries lie in the
 * leaves. at(), insert() and erase() go down from the root with childFor(), which turns a position
 * in a node into one in a child. insert() splits full nodes on the way down, erase() refills thin
 * ones on the way up, and assign() builds a tree from the leaves upward. Changes reset m_finger,
 * the leaf at() remembers, because that leaf may be shifted or freed. at() sets it although it is
 * const, so threads that share an object need a lock even to read.
 */
#include "TagEntries.h"

#include <algorithm>
#include <cstring>

namespace vornella::store {

namespace {

// A whole tag is laid out with its nodes seven eighths full, so that the first inserts after a
// rebuild split no node.
constexpr qint64 fill(int max)
{
    // This gives 224 entries for a leaf and 56 children for an inner node.
    return max * 7 / 8;
}

// The deepest a tree of 2^32 entries can be is far below this.
constexpr int kMaxDepth = 32;

} // namespace

TagEntries::~TagEntries()
{
    destroy(m_root);
}

TagEntries::TagEntries(TagEntries&& other) noexcept : m_root(other.m_root), m_size(other.m_size)
{
    // The source becomes an empty sequence that can be used again; the finger is not taken over,
    // so the first at() here searches from the root.
    other.m_root = nullptr;
    other.m_size = 0;
    other.m_finger = nullptr;
}

TagEntries& TagEntries::operator=(TagEntries&& other) noexcept
{
    // Without this test a self-assignment would destroy the tree it is about to keep.
    if (this != &other) {
        destroy(m_root);
        m_root = other.m_root;
        m_size = other.m_size;
        m_finger = nullptr;
        other.m_root = nullptr;
        other.m_size = 0;
        other.m_finger = nullptr;
    }
    return *this;
}

void TagEntries::destroy(Node* node)
{
    if (node == nullptr)
        return;
    // Node has no virtual destructor, so a node must be deleted as the type it was made with.
    if (node->leaf) {
        delete asLeaf(node);
        return;
    }
    Inner* in = asInner(node);
    for (int i = 0; i < in->n; ++i)
        destroy(in->children[i]);
    delete in;
}

qint64 TagEntries::countOf(const Node* node)
{
    if (node->leaf)
        return node->n;
    const Inner* in = asInner(node);
    // Only the node's own counts are added up, not the levels below, so the counts inside a node
    // must be right before its parent asks for them.
    qint64 sum = 0;
    for (int i = 0; i < in->n; ++i)
        sum += in->counts[i];
    return sum;
}

quint32 TagEntries::firstOf(const Node* node)
{
    // The node must hold at least one entry or child.
    return node->leaf ? asLeaf(node)->entries[0] : asInner(node)->firsts[0];
}

bool TagEntries::full(const Node* node)
{
    return node->n == (node->leaf ? kLeafMax : kInnerMax);
}

int TagEntries::least(const Node* node)
{
    // That is 64 entries for a leaf and 16 children for an inner node; erase() calls rebalance()
    // below this.
    return (node->leaf ? kLeafMax : kInnerMax) / 4;
}

// Moves count children (with their counts and first entries) of one inner node into another, or
// within one node: the ranges may overlap.
void TagEntries::moveChildren(Inner* to, int toAt, const Inner* from, int fromAt, int count)
{
    // The three arrays are parallel, so they are always moved together; memmove allows the shifts
    // within one node.
    std::memmove(to->counts + toAt, from->counts + fromAt, size_t(count) * sizeof(qint64));
    std::memmove(to->firsts + toAt, from->firsts + fromAt, size_t(count) * sizeof(quint32));
    std::memmove(to->children + toAt, from->children + fromAt, size_t(count) * sizeof(Node*));
}

// The child of an inner node that holds position p, p made a position in it; a position between two
// children goes to the end of the first when an entry is to be placed there (atEnd).
int TagEntries::childFor(const Inner* in, qint64& p, bool atEnd)
{
    // With counts 5 and 3, position 5 becomes position 0 of the second child when reading, but
    // position 5, the end, of the first when atEnd is set. The last child is never stepped over,
    // so an insert at the very end lands at its end.
    int i = 0;
    while (i < in->n - 1 && (atEnd ? p > in->counts[i] : p >= in->counts[i])) {
        p -= in->counts[i];
        ++i;
    }
    return i;
}

quint32 TagEntries::at(qint64 pos) const
{
    // Neighbouring positions are mostly in the same leaf, and this answers them without going down
    // the tree.
    if (m_finger != nullptr && pos >= m_fingerStart && pos - m_fingerStart < m_finger->n)
        return m_finger->entries[pos - m_fingerStart];
    const Node* node = m_root;
    qint64 p = pos;
    while (!node->leaf)
        node = asInner(node)->children[childFor(asInner(node), p, false)];
    m_finger = asLeaf(node);
    // What childFor() took off on the way is the number of entries before this leaf: with counts 5
    // and 3, position 7 leaves p at 2, and the leaf starts at 5.
    m_fingerStart = pos - p;
    return m_finger->entries[p];
}

// The upper half of a full child moves into a new sibling right of it; the parent has room.
void TagEntries::splitChild(Inner* parent, int i)
{
    Node* child = parent->children[i];
    Node* sibling = nullptr;
    // The new sibling is the only memory taken, and it is taken before any entry moves. A full
    // leaf of 256 becomes two of 128.
    if (child->leaf) {
        Leaf* a = asLeaf(child);
        Leaf* b = new Leaf;
        const int keep = a->n / 2;
        b->n = a->n - keep;
        std::memcpy(b->entries, a->entries + keep, size_t(b->n) * sizeof(quint32));
        a->n = keep;
        sibling = b;
    } else {
        Inner* a = asInner(child);
        Inner* b = new Inner;
        const int keep = a->n / 2;
        b->n = a->n - keep;
        moveChildren(b, 0, a, keep, b->n);
        a->n = keep;
        sibling = b;
    }
    // The slots right of the child shift by one to free slot i + 1. The child's own first entry
    // stays valid, since it keeps the lower half.
    moveChildren(parent, i + 2, parent, i + 1, parent->n - i - 1);
    parent->children[i + 1] = sibling;
    parent->counts[i] = countOf(child);
    parent->counts[i + 1] = countOf(sibling);
    parent->firsts[i + 1] = firstOf(sibling);
    ++parent->n;
}

void TagEntries::insert(qint64 pos, quint32 recno)
{
    if (m_root == nullptr)
        m_root = new Leaf;
    m_finger = nullptr;
    // A full root gets a new root above it with the old one as its only child, which is then split
    // like any other. Only here does insert() make the tree taller.
    if (full(m_root)) {
        Inner* root = new Inner;
        root->n = 1;
        root->children[0] = m_root;
        root->counts[0] = m_size;
        root->firsts[0] = firstOf(m_root);
        try {
            splitChild(root, 0);
        } catch (...) {
            delete root; // the old root is still whole and still the root
            throw;
        }
        m_root = root;
    }
    // Down to the leaf, splitting every full node before it is entered; the new entry is counted on
    // the way back, once nothing can fail any more.
    Inner* path[kMaxDepth];
    int index[kMaxDepth];
    int depth = 0;
    Node* node = m_root;
    qint64 p = pos;
    while (!node->leaf) {
        Inner* in = asInner(node);
        int i = childFor(in, p, true);
        // Splitting before entering means that the parent always has room for the sibling, so no
        // split has to travel back up.
        if (full(in->children[i])) {
            splitChild(in, i);
            // The split may have put the position into the sibling: with 128 entries kept,
            // position 200 becomes 72 in the right one, while 128 stays at the end of the left
            // one.
            if (p > in->counts[i]) {
                p -= in->counts[i];
                ++i;
            }
        }
        path[depth] = in;
        index[depth] = i;
        ++depth;
        node = in->children[i];
    }
    Leaf* leaf = asLeaf(node);
    // The leaf has a free slot, because a full one was split above.
    std::memmove(leaf->entries + p + 1, leaf->entries + p, size_t(leaf->n - p) * sizeof(quint32));
    leaf->entries[p] = recno;
    ++leaf->n;
    for (int d = depth - 1; d >= 0; --d) {
        path[d]->counts[index[d]] += 1;
        // An insert at position 0 of a leaf changes its first entry, and going from the bottom up
        // carries that to each parent.
        path[d]->firsts[index[d]] = firstOf(path[d]->children[index[d]]);
    }
    ++m_size;
}

// A child that fell below a quarter is merged with a neighbour, or takes from it when the two
// would not fit one node.
void TagEntries::rebalance(Inner* parent, int i)
{
    // The pair is the child and its left neighbour, or for child 0 the right one, so the parent
    // must have at least two children.
    const int l = i > 0 ? i - 1 : i;
    const int r = l + 1;
    Node* a = parent->children[l];
    Node* b = parent->children[r];
    const int total = a->n + b->n;
    const int max = a->leaf ? kLeafMax : kInnerMax;
    bool merged = false;
    if (a->leaf) {
        Leaf* x = asLeaf(a);
        Leaf* y = asLeaf(b);
        // Leaves of 63 and 193 entries just fit into one. With 63 and 200 the sum is 263 and want
        // is 131, so 68 entries move over, leaving 131 and 132.
        if (total <= max) {
            std::memcpy(x->entries + x->n, y->entries, size_t(y->n) * sizeof(quint32));
            x->n = total;
            delete y;
            merged = true;
        } else if (const int want = total / 2; x->n < want) {
            const int move = want - x->n;
            std::memcpy(x->entries + x->n, y->entries, size_t(move) * sizeof(quint32));
            std::memmove(y->entries, y->entries + move, size_t(y->n - move) * sizeof(quint32));
            x->n += move;
            y->n -= move;
        } else {
            // The left node is the fuller one here: the right one first shifts its entries up,
            // then the left one's tail fills the gap, which keeps the order.
            const int move = x->n - want;
            std::memmove(y->entries + move, y->entries, size_t(y->n) * sizeof(quint32));
            std::memcpy(y->entries, x->entries + want, size_t(move) * sizeof(quint32));
            x->n -= move;
            y->n += move;
        }
    } else {
        Inner* x = asInner(a);
        Inner* y = asInner(b);
        if (total <= max) {
            moveChildren(x, x->n, y, 0, y->n);
            x->n = total;
            delete y;
            merged = true;
        } else if (const int want = total / 2; x->n < want) {
            const int move = want - x->n;
            moveChildren(x, x->n, y, 0, move);
            moveChildren(y, 0, y, move, y->n - move);
            x->n += move;
            y->n -= move;
        } else {
            const int move = x->n - want;
            moveChildren(y, move, y, 0, y->n);
            moveChildren(y, 0, x, want, move);
            x->n -= move;
            y->n += move;
        }
    }
    // The left node survives in both cases, and its figures are taken anew from its contents.
    parent->counts[l] = countOf(a);
    parent->firsts[l] = firstOf(a);
    if (!merged) {
        parent->counts[r] = countOf(b);
        parent->firsts[r] = firstOf(b);
        return;
    }
    // The slot of the deleted right node is closed. The parent may now be too thin itself, which
    // erase() tests one level further up.
    moveChildren(parent, r, parent, r + 1, parent->n - r - 1);
    --parent->n;
}

void TagEntries::erase(qint64 pos)
{
    // Erasing takes no memory; nodes are only shifted, merged or freed.
    m_finger = nullptr;
    Inner* path[kMaxDepth];
    int index[kMaxDepth];
    int depth = 0;
    Node* node = m_root;
    qint64 p = pos;
    while (!node->leaf) {
        Inner* in = asInner(node);
        const int i = childFor(in, p, false);
        path[depth] = in;
        index[depth] = i;
        ++depth;
        node = in->children[i];
    }
    Leaf* leaf = asLeaf(node);
    std::memmove(leaf->entries + p, leaf->entries + p + 1, size_t(leaf->n - p - 1) * sizeof(quint32));
    --leaf->n;
    // Going from the leaf upward, each level sees a child that is already in order. The child's
    // size is tested before firstOf(), because an emptied leaf has no first entry.
    for (int d = depth - 1; d >= 0; --d) {
        Inner* in = path[d];
        const int i = index[d];
        in->counts[i] -= 1;
        Node* child = in->children[i];
        if (child->n < least(child))
            rebalance(in, i);
        else
            in->firsts[i] = firstOf(child);
    }
    // A merge can leave the root with a single child, which then becomes the root, so the tree
    // gets lower again.
    while (!m_root->leaf && m_root->n == 1) {
        Inner* old = asInner(m_root);
        m_root = old->children[0];
        delete old;
    }
    // An empty sequence has no root at all, which insert(), toVector() and partitionPoint() test
    // for.
    if (--m_size == 0) {
        destroy(m_root);
        m_root = nullptr;
    }
}

void TagEntries::clear()
{
    destroy(m_root);
    m_root = nullptr;
    m_size = 0;
    m_finger = nullptr;
}

void TagEntries::assign(const std::vector<quint32>& sorted)
{
    // The old entries go first, so if memory runs out below, the sequence is left empty.
    clear();
    if (sorted.empty())
        return;
    const qint64 n = qint64(sorted.size());
    std::vector<Node*> level;
    auto drop = [](std::vector<Node*>& nodes) {
        for (Node* node : nodes)
            destroy(node);
        nodes.clear();
    };
    try {
        // The leaves first, each holding its share of the entries, then each level above them.
        const qint64 leaves = (n + fill(kLeafMax) - 1) / fill(kLeafMax);
        // With the room reserved, push_back() cannot fail and lose a node that was just made.
        level.reserve(size_t(leaves));
        qint64 at = 0;
        for (qint64 k = 0; k < leaves; ++k) {
            // The remainder is spread over the first leaves so that none is left thin: 500 entries
            // need 3 leaves, which get 167, 167 and 166.
            const int take = int(n / leaves + (k < n % leaves ? 1 : 0));
            Leaf* leaf = new Leaf;
            level.push_back(leaf);
            std::memcpy(leaf->entries, sorted.data() + at, size_t(take) * sizeof(quint32));
            leaf->n = take;
            at += take;
        }
        // Each round puts one level of inner nodes above the last, until a single node is left as
        // the root.
        while (level.size() > 1) {
            const qint64 m = qint64(level.size());
            const qint64 groups = (m + fill(kInnerMax) - 1) / fill(kInnerMax);
            std::vector<Node*> up;
            up.reserve(size_t(groups));
            qint64 taken = 0;
            try {
                for (qint64 k = 0; k < groups; ++k) {
                    const int take = int(m / groups + (k < m % groups ? 1 : 0));
                    Inner* in = new Inner;
                    up.push_back(in);
                    for (int j = 0; j < take; ++j) {
                        Node* child = level[size_t(taken++)];
                        in->children[j] = child;
                        in->counts[j] = countOf(child);
                        in->firsts[j] = firstOf(child);
                        // n grows with each child, so a node dropped after a failure destroys just
                        // the children it has taken.
                        in->n = j + 1;
                    }
                }
            } catch (...) {
                // The inner nodes made so far own what they took; the rest is still the level's.
                level.erase(level.begin(), level.begin() + taken);
                drop(up);
                throw;
            }
            // The nodes of the old level now belong to those above them; only the list of pointers
            // is thrown away.
            level.swap(up);
        }
    } catch (...) {
        drop(level);
        throw;
    }
    m_root = level.front();
    m_size = n;
}

void TagEntries::appendLeaves(std::vector<quint32>& out, const Node* node)
{
    if (node->leaf) {
        const Leaf* leaf = asLeaf(node);
        out.insert(out.end(), leaf->entries, leaf->entries + leaf->n);
        return;
    }
    // Visiting the children from left to right gives the entries in order of position.
    const Inner* in = asInner(node);
    for (int i = 0; i < in->n; ++i)
        appendLeaves(out, in->children[i]);
}

std::vector<quint32> TagEntries::toVector() const
{
    std::vector<quint32> out;
    out.reserve(size_t(m_size));
    if (m_root != nullptr)
        appendLeaves(out, m_root);
    return out;
}

} // namespace vornella::store
