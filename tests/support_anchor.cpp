// Keeps the test-support library non-empty while tests/support has no sources yet.
namespace bulwark::test { int supportAnchor = 0; }
