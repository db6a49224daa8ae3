/* A CD drive for tests on a machine without one: preloaded (LD_PRELOAD), it
 * answers the Linux cdrom ioctls and the packet commands that libcdio's
 * Linux driver sends to one device node, so the real driver runs.
 *
 *   TALV_FAKE_CD_NODE     the node (a block device with the sr major, made
 *                         for the test; nothing in the kernel answers it)
 *   TALV_FAKE_CD_TRACKS   "lsn:control,lsn:control,..." from track 1
 *   TALV_FAKE_CD_LEADOUT  the lead-out's LSN
 *   TALV_FAKE_CD_LOG      a file that gets a line for each door, tray,
 *                         speed and play call
 *   TALV_FAKE_CD_BAD      "first-last": sectors every read of fails with a
 *                         medium error (a scratch)
 *   TALV_FAKE_CD_TEXT     a file of raw CD-Text packs (18 bytes each): the
 *                         disc's CD-Text, as READ TOC format 5 gives it
 *   TALV_FAKE_CD_HANG     a file; while it exists and holds "lock", the
 *                         door lock calls do not return, while it holds
 *                         "read", the audio reads do not (a drive going
 *                         over a scratch again and again), and while it
 *                         holds "all", no call does (a drive that hangs)
 *
 * Sector s holds the pattern: frame k of it left = s, right = k (16-bit
 * little-endian), so every read shows where it came from. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define MAX_TRACKS 99
#define MAX_FDS 16
#define SECTOR 2352

static int fds[MAX_FDS];
static long badFirst = -1, badLast = -2;
static int nfds;
static int tracks;
static long trackLsn[MAX_TRACKS], leadOut;
static int trackControl[MAX_TRACKS];
static int trayOpen, locked, mediaChanged;
enum { IDLE, PLAYING, PAUSED, COMPLETED };
static int playState = IDLE, completedTold;
static long playFrom, playEnd, playAt;
static double playSince;
static unsigned char cdText[18 * 255 * 8];
static size_t cdTextBytes;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void note(const char *fmt, ...)
{
    const char *path = getenv("TALV_FAKE_CD_LOG");
    if (!path) return;
    FILE *f = fopen(path, "a");
    if (!f) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(f, fmt, ap);
    va_end(ap);
    fputc('\n', f);
    fclose(f);
}

/* Sleeps for as long as the hang file says calls of this kind ("lock",
 * "read" or another) hang. */
static void hang(const char *kind)
{
    const char *path = getenv("TALV_FAKE_CD_HANG");
    if (!path) return;
    /* A held read says so in the log, so a test knows it is held. */
    for (int told = 0;; told = 1) {
        char what[16] = "";
        FILE *f = fopen(path, "r");
        if (!f) return;
        size_t n = fread(what, 1, sizeof what - 1, f);
        fclose(f);
        what[n] = 0;
        if (!strstr(what, "all") && !(kind && strstr(what, kind))) return;
        if (!told && kind && !strcmp(kind, "read")) note("read held");
        struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

static void setUp(void)
{
    static int done;
    if (done) return;
    done = 1;
    const char *t = getenv("TALV_FAKE_CD_TRACKS"), *l = getenv("TALV_FAKE_CD_LEADOUT");
    if (!t || !l) return;
    leadOut = strtol(l, NULL, 10);
    const char *text = getenv("TALV_FAKE_CD_TEXT");
    FILE *f = text ? fopen(text, "rb") : NULL;
    if (f) {
        cdTextBytes = fread(cdText, 1, sizeof cdText, f) / 18 * 18;
        fclose(f);
    }
    const char *bad = getenv("TALV_FAKE_CD_BAD");
    if (bad) {
        char *end;
        badFirst = strtol(bad, &end, 10);
        badLast = *end == '-' ? strtol(end + 1, NULL, 10) : badFirst;
    }
    while (*t && tracks < MAX_TRACKS) {
        char *end;
        trackLsn[tracks] = strtol(t, &end, 10);
        t = end;
        if (*t == ':') t++;
        trackControl[tracks] = (int)strtol(t, &end, 0);
        t = end;
        tracks++;
        if (*t == ',') t++;
    }
}

static int isFake(int fd)
{
    for (int i = 0; i < nfds; i++)
        if (fds[i] == fd) return 1;
    return 0;
}

typedef int (*open_fn)(const char *, int, ...);
static int openAny(const char *name, const char *path, int flags, mode_t mode)
{
    open_fn real = (open_fn)dlsym(RTLD_NEXT, name);
    const char *node = getenv("TALV_FAKE_CD_NODE");
    if (!node || strcmp(path, node) != 0) return real(path, flags, mode);
    /* Nothing answers the node itself: a descriptor of /dev/null stands in. */
    int fd = real("/dev/null", (flags & ~O_ACCMODE) | O_RDWR, mode);
    if (fd >= 0 && nfds < MAX_FDS) {
        setUp();
        fds[nfds++] = fd;
    }
    return fd;
}

int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
    va_end(ap);
    return openAny("open", path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0;
    va_end(ap);
    return openAny("open64", path, flags, mode);
}

int close(int fd)
{
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    for (int i = 0; i < nfds; i++)
        if (fds[i] == fd) fds[i] = fds[--nfds];
    return real(fd);
}

static long head(void)
{
    if (playState == PLAYING) {
        long at = playAt + (long)((now() - playSince) * 75);
        if (at >= playEnd) {
            playState = COMPLETED;
            completedTold = 0;
            playAt = playEnd - 1;
            return playAt;
        }
        return at;
    }
    return playAt;
}

static int trackAt(long lsn)
{
    int t = 0;
    for (int i = 0; i < tracks; i++)
        if (lsn >= trackLsn[i]) t = i;
    return t;
}

static void fillPattern(unsigned char *buf, long lsn, long count)
{
    for (long s = 0; s < count; s++)
        for (int k = 0; k < 588; k++) {
            unsigned char *p = buf + s * SECTOR + k * 4;
            uint16_t left = (uint16_t)(lsn + s), right = (uint16_t)k;
            p[0] = left & 0xFF, p[1] = left >> 8, p[2] = right & 0xFF, p[3] = right >> 8;
        }
}

static int touchesBad(long lsn, long count) { return lsn <= badLast && lsn + count > badFirst; }

static void msf(long lsn, struct cdrom_msf0 *m)
{
    long f = lsn + 150;
    m->minute = f / 4500, m->second = f / 75 % 60, m->frame = f % 75;
}

/* A packet command: 0 done, else a sense key and ASC. */
static int packet(const unsigned char *cdb, unsigned char *buf, unsigned len, int *senseKey, int *asc)
{
    switch (cdb[0]) {
    case 0x12: /* INQUIRY */
        memset(buf, 0, len);
        if (len >= 36) {
            buf[0] = 5, buf[4] = 31;
            memcpy(buf + 8, "TALVFAKE", 8);
            memcpy(buf + 16, "PATTERN CD-ROM  ", 16);
            memcpy(buf + 32, "1.0 ", 4);
        }
        return 0;
    case 0xBE: { /* READ CD */
        long lba = (long)cdb[2] << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5];
        long n = cdb[6] << 16 | cdb[7] << 8 | cdb[8];
        if (trayOpen) return *senseKey = 2, *asc = 0x3A, 1;
        if (lba < 0 || lba + n > leadOut || (unsigned long)n * SECTOR > len) return *senseKey = 5, *asc = 0x21, 1;
        if (touchesBad(lba, n)) return *senseKey = 3, *asc = 0x11, 1; /* unrecovered read error */
        fillPattern(buf, lba, n);
        return 0;
    }
    case 0x4A: /* GET EVENT STATUS NOTIFICATION, media */
        memset(buf, 0, len);
        if (len >= 6) buf[1] = 4, buf[2] = 4, buf[3] = 0x10, buf[5] = trayOpen ? 1 : 2;
        return 0;
    case 0x5A: { /* MODE SENSE(10): the capabilities page (lock state) */
        memset(buf, 0, len);
        if ((cdb[2] & 0x3F) != 0x2A || len < 8 + 8) return *senseKey = 5, *asc = 0x24, 1;
        buf[1] = 6 + 8;
        buf[8] = 0x2A, buf[9] = 6;
        buf[12] = 1;                            /* audio play */
        buf[13] = 1;                            /* CD-DA read commands */
        buf[14] = 1 | 8 | (locked ? 2 : 0);     /* lock, eject, lock state */
        return 0;
    }
    case 0x43: { /* READ TOC/PMA/ATIP: the ioctls read the TOC, so only the CD-Text (format 5) comes here */
        if ((cdb[2] & 0x0F) != 5 || !cdTextBytes) return *senseKey = 5, *asc = 0x24, 1;
        unsigned char header[4] = {(unsigned char)((cdTextBytes + 2) >> 8), (unsigned char)(cdTextBytes + 2), 0, 0};
        memset(buf, 0, len);
        memcpy(buf, header, len < 4 ? len : 4);
        if (len > 4) memcpy(buf + 4, cdText, len - 4 < cdTextBytes ? len - 4 : cdTextBytes);
        return 0;
    }
    case 0x2B: /* SEEK(10) */
        playState = IDLE;
        playAt = (long)cdb[2] << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5];
        return 0;
    default: return *senseKey = 5, *asc = 0x20, 1; /* invalid command */
    }
}

static int sendPacket(struct cdrom_generic_command *c)
{
    int key = 0, asc = 0;
    if (!packet(c->cmd, c->buffer, c->buflen, &key, &asc)) return 0;
    if (c->sense) {
        memset(c->sense, 0, sizeof *c->sense);
        c->sense->error_code = 0x70, c->sense->sense_key = key, c->sense->asc = asc, c->sense->add_sense_len = 10;
    }
    errno = EIO;
    return -1;
}

static int sendSgIo(struct sg_io_hdr *h)
{
    int key = 0, asc = 0;
    h->status = h->host_status = h->driver_status = 0;
    h->sb_len_wr = 0;
    if (!packet(h->cmdp, h->dxferp, h->dxfer_len, &key, &asc)) return 0;
    h->status = 2; /* check condition */
    if (h->sbp && h->mx_sb_len >= 14) {
        unsigned char *s = h->sbp;
        memset(s, 0, 14);
        s[0] = 0x70, s[2] = key, s[7] = 6, s[12] = asc;
        h->sb_len_wr = 14;
    }
    return 0;
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*real)(int, unsigned long, ...);
    if (!real) real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (fd < 0 || !isFake(fd)) return real(fd, request, arg);
    int audioRead = request == CDROMREADAUDIO ||
                    (request == SG_IO && ((struct sg_io_hdr *)arg)->cmdp[0] == 0xBE) ||
                    (request == CDROM_SEND_PACKET && ((struct cdrom_generic_command *)arg)->cmd[0] == 0xBE);
    hang(request == CDROM_LOCKDOOR ? "lock" : audioRead ? "read" : NULL);

    int noDisc = trayOpen || tracks == 0;
    switch (request) {
    case CDROM_GET_CAPABILITY:
        return CDC_CLOSE_TRAY | CDC_OPEN_TRAY | CDC_LOCK | CDC_SELECT_SPEED | CDC_MEDIA_CHANGED | CDC_PLAY_AUDIO |
               CDC_DRIVE_STATUS | CDC_GENERIC_PACKET;
    case CDROM_DRIVE_STATUS: return trayOpen ? CDS_TRAY_OPEN : tracks ? CDS_DISC_OK : CDS_NO_DISC;
    case CDROM_DISC_STATUS: return noDisc ? CDS_NO_DISC : CDS_AUDIO;
    case CDROM_MEDIA_CHANGED: {
        int changed = mediaChanged;
        mediaChanged = 0;
        return changed;
    }
    case CDROMREADTOCHDR: {
        if (noDisc) return errno = ENOMEDIUM, -1;
        struct cdrom_tochdr *h = arg;
        h->cdth_trk0 = 1, h->cdth_trk1 = (unsigned char)tracks;
        return 0;
    }
    case CDROMREADTOCENTRY: {
        if (noDisc) return errno = ENOMEDIUM, -1;
        struct cdrom_tocentry *e = arg;
        long lsn;
        int control;
        if (e->cdte_track == CDROM_LEADOUT) lsn = leadOut, control = trackControl[tracks - 1];
        else if (e->cdte_track >= 1 && e->cdte_track <= tracks)
            lsn = trackLsn[e->cdte_track - 1], control = trackControl[e->cdte_track - 1];
        else return errno = EINVAL, -1;
        e->cdte_adr = 1, e->cdte_ctrl = control, e->cdte_datamode = 0;
        if (e->cdte_format == CDROM_MSF) msf(lsn, &e->cdte_addr.msf);
        else e->cdte_addr.lba = (int)lsn;
        return 0;
    }
    case CDROMMULTISESSION: {
        struct cdrom_multisession *m = arg;
        m->xa_flag = 0, m->addr.lba = 0;
        return 0;
    }
    case CDROM_GET_MCN:
        if (noDisc) return errno = ENOMEDIUM, -1;
        memcpy(((struct cdrom_mcn *)arg)->medium_catalog_number, "0123456789012", 14);
        return 0;
    case CDROM_SELECT_SPEED: note("speed %ld", (long)arg); return 0;
    case CDROM_LOCKDOOR:
        locked = arg != 0;
        note("lock %d", locked);
        return 0;
    case CDROMEJECT:
        if (locked) {
            note("eject refused: locked");
            return errno = EBUSY, -1;
        }
        trayOpen = 1, playState = IDLE;
        note("eject");
        return 0;
    case CDROMCLOSETRAY:
        if (trayOpen) mediaChanged = 1;
        trayOpen = 0;
        note("close");
        return 0;
    case CDROMREADAUDIO: {
        struct cdrom_read_audio *r = arg;
        long lba = r->addr_format == CDROM_LBA ? r->addr.lba
                                               : (r->addr.msf.minute * 60L + r->addr.msf.second) * 75 + r->addr.msf.frame - 150;
        if (noDisc) return errno = ENOMEDIUM, -1;
        if (lba < 0 || lba + r->nframes > leadOut || touchesBad(lba, r->nframes)) return errno = EIO, -1;
        fillPattern(r->buf, lba, r->nframes);
        return 0;
    }
    case CDROMPLAYMSF: {
        struct cdrom_msf *m = arg;
        long from = (m->cdmsf_min0 * 60L + m->cdmsf_sec0) * 75 + m->cdmsf_frame0 - 150;
        long end = (m->cdmsf_min1 * 60L + m->cdmsf_sec1) * 75 + m->cdmsf_frame1 - 150;
        if (noDisc) return errno = ENOMEDIUM, -1;
        if (from < 0 || end > leadOut || from >= end || (trackControl[trackAt(from)] & 4)) return errno = EIO, -1;
        playFrom = playAt = from, playEnd = end, playSince = now(), playState = PLAYING;
        note("play %ld %ld", from, end);
        return 0;
    }
    case CDROMPAUSE:
        if (playState == PLAYING) playAt = head(), playState = playState == PLAYING ? PAUSED : playState;
        note("pause");
        return 0;
    case CDROMRESUME:
        if (playState != PAUSED) return errno = EIO, -1;
        playSince = now(), playState = PLAYING;
        note("resume");
        return 0;
    case CDROMSTOP:
        head();
        playState = IDLE;
        note("stop");
        return 0;
    case CDROMSUBCHNL: {
        struct cdrom_subchnl *q = arg;
        long at = head();
        int t = trackAt(at);
        q->cdsc_audiostatus = playState == PLAYING   ? CDROM_AUDIO_PLAY
                              : playState == PAUSED  ? CDROM_AUDIO_PAUSED
                              : playState == COMPLETED && !completedTold ? CDROM_AUDIO_COMPLETED
                                                                         : CDROM_AUDIO_NO_STATUS;
        if (playState == COMPLETED) completedTold = 1;
        q->cdsc_ctrl = trackControl[t], q->cdsc_trk = t + 1, q->cdsc_ind = 1;
        if (q->cdsc_format == CDROM_MSF) {
            msf(at, &q->cdsc_absaddr.msf);
            long rel = at - trackLsn[t];
            q->cdsc_reladdr.msf.minute = rel / 4500, q->cdsc_reladdr.msf.second = rel / 75 % 60,
            q->cdsc_reladdr.msf.frame = rel % 75;
        } else {
            q->cdsc_absaddr.lba = (int)at, q->cdsc_reladdr.lba = (int)(at - trackLsn[t]);
        }
        return 0;
    }
    case CDROMVOLCTRL:
    case CDROMVOLREAD: return 0;
    case CDROM_SEND_PACKET: return sendPacket(arg);
    case SG_IO: return sendSgIo(arg);
    default: return errno = ENOTTY, -1;
    }
}
