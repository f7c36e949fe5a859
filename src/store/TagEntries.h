#pragma once

#include <QtGlobal>
#include <vector>

namespace vornella::store {

// The entries of one index key: record numbers in key order, read by position. It is a B+tree
// whose inner nodes count the entries below each child and keep each child's first entry, so that
// reading a position, finding where a key belongs, inserting and removing each cost O(log n)
// whatever the size of the table; a walk from one position to the next stays in the leaf it last
// read. Every step of a change that can fail (taking memory for a split) comes before anything is
// moved, so a failed insert leaves the entries as they were.
class TagEntries
{
public:
    TagEntries() = default;
    ~TagEntries();
    TagEntries(TagEntries&& other) noexcept;
    TagEntries& operator=(TagEntries&& other) noexcept;
    TagEntries(const TagEntries&) = delete;
    TagEntries& operator=(const TagEntries&) = delete;

    qint64 size() const { return m_size; }
    quint32 at(qint64 pos) const; // 0 <= pos < size()
    // The first position whose entry does not come before what is sought: before(entry) holds for
    // a leading run of the entries and for none after it.
    template <typename Before> qint64 partitionPoint(Before before) const;

    void insert(qint64 pos, quint32 recno); // 0 <= pos <= size()
    void erase(qint64 pos);                 // 0 <= pos < size()
    // The entries, already in order, replace what is held.
    void assign(const std::vector<quint32>& sorted);
    void clear();
    std::vector<quint32> toVector() const;

private:
    static constexpr int kLeafMax = 256;
    static constexpr int kInnerMax = 64;
    struct Node
    {
        bool leaf = true;
        int n = 0; // entries of a leaf, children of an inner node
    };
    struct Leaf : Node
    {
        quint32 entries[kLeafMax];
    };
    struct Inner : Node
    {
        Inner() { leaf = false; }
        qint64 counts[kInnerMax];  // entries below each child
        quint32 firsts[kInnerMax]; // each child's first entry
        Node* children[kInnerMax];
    };
    static const Leaf* asLeaf(const Node* n) { return static_cast<const Leaf*>(n); }
    static const Inner* asInner(const Node* n) { return static_cast<const Inner*>(n); }
    static Leaf* asLeaf(Node* n) { return static_cast<Leaf*>(n); }
    static Inner* asInner(Node* n) { return static_cast<Inner*>(n); }
    static void destroy(Node* node);
    static qint64 countOf(const Node* node);
    static quint32 firstOf(const Node* node);
    static bool full(const Node* node);
    static int least(const Node* node);
    static void moveChildren(Inner* to, int toAt, const Inner* from, int fromAt, int count);
    static int childFor(const Inner* in, qint64& p, bool atEnd);
    static void splitChild(Inner* parent, int i);
    static void rebalance(Inner* parent, int i);
    static void appendLeaves(std::vector<quint32>& out, const Node* node);

    Node* m_root = nullptr;
    qint64 m_size = 0;
    mutable const Leaf* m_finger = nullptr; // the leaf at() last read, and its first position
    mutable qint64 m_fingerStart = 0;
};

template <typename Before> qint64 TagEntries::partitionPoint(Before before) const
{
    if (m_root == nullptr)
        return 0;
    const Node* node = m_root;
    qint64 pos = 0;
    while (!node->leaf) {
        const Inner* in = asInner(node);
        // The point lies in the last child whose first entry comes before (or at its end).
        int lo = 1;
        int hi = in->n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (before(in->firsts[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        const int child = lo - 1;
        for (int i = 0; i < child; ++i)
            pos += in->counts[i];
        node = in->children[child];
    }
    const Leaf* leaf = asLeaf(node);
    int lo = 0;
    int hi = leaf->n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(leaf->entries[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return pos + lo;
}

} // namespace vornella::store
