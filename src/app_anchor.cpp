// Keeps the app library non-empty while its folders fill up.
namespace lettrovex {
int app_anchor = 0;
}
