/* Preloaded into the program by the fault tests: counts the calls that
 * change a name (rename, link, unlink, mkdir, rmdir and their *at forms)
 * under VOLDA_KILL_PREFIX, from the first one whose path holds
 * VOLDA_KILL_FROM (all of them without it), and kills the process with
 * SIGKILL just before the call numbered VOLDA_KILL_AT (from 0; never when
 * negative or unset). VOLDA_KILL_COUNT names a file that receives the count
 * when the process exits. VOLDA_KILL_NO_EXCHANGE=1 makes every
 * RENAME_EXCHANGE fail with EINVAL (a filesystem that refuses it);
 * VOLDA_KILL_NO_BIRTH=1 makes statx() report no birth time (a filesystem
 * that keeps none); VOLDA_KILL_TRACE=1 prints each call counted on stderr. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

static long g_count = 0;
static int g_started = 0;

static int under(const char* path)
{
    const char* prefix = getenv("VOLDA_KILL_PREFIX");
    return path && prefix && *prefix && strncmp(path, prefix, strlen(prefix)) == 0;
}

static void counted(const char* a, const char* b)
{
    if (!under(a) && !under(b))
        return;
    const char* from = getenv("VOLDA_KILL_FROM");
    if (!g_started) {
        if (from && *from && !(a && strstr(a, from)) && !(b && strstr(b, from)))
            return;
        g_started = 1;
    }
    const char* trace = getenv("VOLDA_KILL_TRACE");
    if (trace && *trace == '1')
        fprintf(stderr, "[%ld] %s %s\n", g_count, a ? a : "", b ? b : "");
    const char* at = getenv("VOLDA_KILL_AT");
    if (at && *at && atol(at) >= 0 && g_count == atol(at))
        raise(SIGKILL);
    ++g_count;
}

__attribute__((destructor)) static void saveCount(void)
{
    const char* file = getenv("VOLDA_KILL_COUNT");
    if (!file || !*file)
        return;
    FILE* f = fopen(file, "w");
    if (f) {
        fprintf(f, "%ld\n", g_count);
        fclose(f);
    }
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int rename(const char* a, const char* b)
{
    counted(a, b);
    return NEXT(rename)(a, b);
}

int renameat(int da, const char* a, int db, const char* b)
{
    counted(a, b);
    return NEXT(renameat)(da, a, db, b);
}

int renameat2(int da, const char* a, int db, const char* b, unsigned flags)
{
    counted(a, b);
    const char* refuse = getenv("VOLDA_KILL_NO_EXCHANGE");
    if ((flags & RENAME_EXCHANGE) && refuse && *refuse == '1') {
        errno = EINVAL;
        return -1;
    }
    return NEXT(renameat2)(da, a, db, b, flags);
}

int link(const char* a, const char* b)
{
    counted(a, b);
    return NEXT(link)(a, b);
}

int linkat(int da, const char* a, int db, const char* b, int flags)
{
    counted(a, b);
    return NEXT(linkat)(da, a, db, b, flags);
}

int unlink(const char* a)
{
    counted(a, NULL);
    return NEXT(unlink)(a);
}

int unlinkat(int d, const char* a, int flags)
{
    counted(a, NULL);
    return NEXT(unlinkat)(d, a, flags);
}

int mkdir(const char* a, mode_t mode)
{
    counted(a, NULL);
    return NEXT(mkdir)(a, mode);
}

int rmdir(const char* a)
{
    counted(a, NULL);
    return NEXT(rmdir)(a);
}

int statx(int d, const char* a, int flags, unsigned mask, struct statx* st)
{
    const int rc = NEXT(statx)(d, a, flags, mask, st);
    const char* none = getenv("VOLDA_KILL_NO_BIRTH");
    if (rc == 0 && none && *none == '1') {
        st->stx_mask &= ~(unsigned)STATX_BTIME;
        memset(&st->stx_btime, 0, sizeof st->stx_btime);
    }
    return rc;
}
