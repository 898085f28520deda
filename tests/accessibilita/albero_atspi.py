#!/usr/bin/python3
"""The window as a screen reader reads it, through the accessibility bus (AT-SPI).

Starts Tarvessi on a virtual X server with a session bus of its own and the accessibility bus,
types a slip with the keyboard (xdotool), and reads the accessible tree with pyatspi, as Orca
does. Fails, saying what is missing, when
  - a control that can take the focus has no name;
  - a field of the slip, or the amount in words, does not expose its value as its text and its
    description, has lost its caption as its name, or changed without telling (the events
    object:property-change:accessible-description and object:text-changed:insert);
  - the status strip does not expose what it says, or a message it shows (a key the amount
    refuses) is not announced to the screen reader (a notification that shows).

  albero_atspi.py PROGRAMMA CARTELLA_DATI [--albero]

PROGRAMMA is the built program, CARTELLA_DATI the shipped data folder (data/); --albero prints
the names and values of the form. TARVESSI_PROVA_DISPLAY (":53") chooses the X display;
without it Xvfb takes a free one. A missing tool skips the test (exit code 77), except under CI
(CI=true), where it fails.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SALTATO = 77

# The slip typed field after field (Enter moves on), and what each field then holds, by the
# caption that names it.
BOLLETTINO = [
    ("Sul C/C n.", "001234567890"),
    ("Di Euro", "1234,56"),
    ("Intestato a", "Circolo culturale"),
    ("Intestato a, seconda riga", "di esempio"),
    ("Causale", "Quota associativa"),
    ("Causale, seconda riga", "anno 2024"),
    ("Cognome", "Rossi"),
    ("Nome", "Mario"),
    ("Via - piazza", "Via Roma 1"),
    ("CAP", "00100"),
    ("Località", "Roma"),
]
IMPORTO_IN_LETTERE = ("Importo in lettere", "milleduecentotrentaquattro/56")
STRISCIA = "Suggerimento"
ATTESA = 20.0  # seconds for the program to answer


def fallisci(messaggio):
    print("FALLITO: " + messaggio, file=sys.stderr, flush=True)
    sys.exit(1)


def salta(messaggio):
    if os.environ.get("CI") == "true":
        fallisci(messaggio + " (sotto CI la prova non si salta)")
    print("SALTATO: " + messaggio, flush=True)
    sys.exit(SALTATO)


def controlla_strumenti():
    mancanti = [p for p in ("dbus-run-session", "Xvfb", "xdotool") if not shutil.which(p)]
    try:
        import gi  # noqa: F401
        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError):
        mancanti.append("il modulo pyatspi di " + sys.executable)
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        mancanti.append("at-spi-bus-launcher")
    if mancanti:
        salta("manca " + ", ".join(mancanti) +
              " (pacchetti python3-pyatspi, at-spi2-core, dbus, xvfb, xdotool:"
              " scripts/dipendenze.sh prove)")


def avvia_xvfb():
    scelto = os.environ.get("TARVESSI_PROVA_DISPLAY")
    comando = ["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
    if scelto:
        xvfb = subprocess.Popen([comando[0], scelto] + comando[1:],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        schermo = scelto
    else:
        # Xvfb takes the first free display and writes its number into the pipe.
        lettura, scrittura = os.pipe()
        xvfb = subprocess.Popen(comando + ["-displayfd", str(scrittura)], pass_fds=(scrittura,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(scrittura)
        with os.fdopen(lettura) as f:
            numero = f.readline().strip()
        if not numero:
            fallisci("Xvfb non è partito")
        schermo = ":" + numero
    fine = time.time() + ATTESA
    while subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, DISPLAY=schermo),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        if xvfb.poll() is not None or time.time() > fine:
            fallisci("Xvfb non risponde su " + schermo)
        time.sleep(0.1)
    return xvfb, schermo


class Bus:
    """What the screen reader sees: the program's accessible tree and the events it sends."""

    def __init__(self, programma):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.contesto = GLib.MainContext.default()
        self.programma = programma
        self.annunci = []
        self.fuoco = None
        self.descrizioni_cambiate = set()  # labels, by name
        self.testi_inseriti = {}  # label name: the last text inserted
        pyatspi.Registry.registerEventListener(
            self._evento, "object:state-changed:showing", "object:state-changed:focused",
            "object:property-change:accessible-description", "object:text-changed:insert")
        self.app = self.attendi(self._trova_app, "il programma non compare sul bus di accessibilità")

    def _trova_app(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Tarvessi":
                return app
        return None

    def _evento(self, evento):
        fonte = evento.source
        if fonte.getRole() == self.pyatspi.ROLE_LABEL:
            if evento.type.endswith(":accessible-description"):
                self.descrizioni_cambiate.add(fonte.name)
            elif evento.type.startswith("object:text-changed:insert"):
                self.testi_inseriti[fonte.name] = evento.any_data
            return
        if not evento.type.startswith("object:state-changed:") or not evento.detail1:
            return
        if evento.type.endswith(":focused"):
            self.fuoco = evento.source
        elif evento.source.getRole() == self.pyatspi.ROLE_NOTIFICATION:
            self.annunci.append(evento.source.name)

    def attendi(self, condizione, perche, attesa=ATTESA):
        """Runs the event loop until condizione() gives something, or fails saying perche; with
        perche None it gives None instead of failing."""
        fine = time.time() + attesa
        while True:
            while self.contesto.iteration(False):
                pass
            risultato = condizione()
            if risultato:
                return risultato
            if self.programma.poll() is not None:
                fallisci("il programma è terminato (codice %d) mentre: %s"
                         % (self.programma.returncode, perche))
            if time.time() > fine:
                if perche is None:
                    return None
                if self.fuoco is not None:
                    perche += " (il fuoco è su %s)" % self.percorso(self.fuoco)
                fallisci(perche)
            time.sleep(0.05)

    def oggetti(self, radice=None):
        radice = radice or self.app
        yield radice
        for figlio in radice:
            if figlio is not None:
                yield from self.oggetti(figlio)

    def testo(self, oggetto):
        try:
            t = oggetto.queryText()
        except NotImplementedError:
            return None
        return t.getText(0, t.characterCount)

    def etichetta(self, nome):
        for o in self.oggetti():
            if o.getRole() == self.pyatspi.ROLE_LABEL and o.name == nome:
                return o
        return None

    def ha_il_fuoco(self, nome=None, ruolo=None):
        f = self.fuoco
        return f is not None and (nome is None or f.name == nome) \
            and (ruolo is None or f.getRole() == ruolo)

    def percorso(self, oggetto):
        parti = []
        while oggetto is not None and oggetto != self.app:
            parti.append("%s %r" % (oggetto.getRoleName(), oggetto.name))
            oggetto = oggetto.parent
        return " < ".join(parti)


def senza_nome(bus):
    """The controls that take the focus without a name for the screen reader to say."""
    p = bus.pyatspi
    mancano = []
    for o in bus.oggetti():
        stato = o.getState()
        if not stato.contains(p.STATE_FOCUSABLE) or o.name:
            continue
        # Windows are not controls. A combo box's drop-down list is said through the combo box.
        if o.getRole() == p.ROLE_FRAME:
            continue
        if o.parent is not None and o.parent.getRole() == p.ROLE_COMBO_BOX \
                and not stato.contains(p.STATE_SHOWING):
            continue
        r = o.queryComponent().getExtents(p.DESKTOP_COORDS)
        mancano.append("%s, a %d,%d di %d×%d pixel" % (bus.percorso(o), r.x, r.y, r.width,
                                                       r.height))
    return mancano


def valori_mancanti(bus, attesi):
    """Each field's label, found by its caption, must give its value as text and description,
    and have told of the change: a screen reader may keep what it read before."""
    errori = []
    for nome, valore in attesi:
        if nome not in bus.descrizioni_cambiate:
            errori.append("%r non segnala il cambio della descrizione" % nome)
        if bus.testi_inseriti.get(nome) != valore:
            errori.append("%r segnala come testo inserito %r invece di %r"
                          % (nome, bus.testi_inseriti.get(nome), valore))
        e = bus.etichetta(nome)
        if e is None:
            errori.append("nessuna etichetta si chiama %r" % nome)
            continue
        testo = bus.testo(e)
        if testo is None:
            errori.append("%r non ha un testo da leggere (interfaccia Text)" % nome)
        elif testo != valore:
            errori.append("%r legge %r invece di %r" % (nome, testo, valore))
        if e.description != valore:
            errori.append("%r ha la descrizione %r invece di %r" % (nome, e.description, valore))
    return errori


def scrivi(schermo, *argomenti):
    subprocess.run(["xdotool"] + list(argomenti), env=dict(os.environ, DISPLAY=schermo),
                   check=True)


def stampa_albero(bus):
    """Names and values of the form, as the screen reader finds them."""
    p = bus.pyatspi
    for o in bus.oggetti():
        ruolo = o.getRole()
        if ruolo not in (p.ROLE_LABEL, p.ROLE_TEXT, p.ROLE_PUSH_BUTTON, p.ROLE_COMBO_BOX,
                         p.ROLE_LIST, p.ROLE_IMAGE, p.ROLE_NOTIFICATION):
            continue
        riga = "%-12s %r" % (o.getRoleName(), o.name)
        testo = bus.testo(o)
        if testo:
            riga += "  testo %r" % testo
        if o.description and o.description != testo:
            riga += "  descrizione %r" % o.description
        print(riga)


def prova(programma_eseguibile, cartella_dati, albero):
    lavoro = tempfile.mkdtemp(prefix="tarvessi-accessibilita-")
    processi = []
    try:
        dati = os.path.join(lavoro, "dati")
        os.makedirs(dati)
        for nome in ("lista", "bollettino1.jpg", "bollettino3.jpg"):
            shutil.copy(os.path.join(cartella_dati, nome), dati)
        for cartella in ("config", "share", "run"):
            os.makedirs(os.path.join(lavoro, cartella), mode=0o700)
        xvfb, schermo = avvia_xvfb()
        processi.append(xvfb)

        ambiente = dict(os.environ, DISPLAY=schermo, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        XDG_CONFIG_HOME=os.path.join(lavoro, "config"),
                        XDG_DATA_HOME=os.path.join(lavoro, "share"),
                        XDG_RUNTIME_DIR=os.path.join(lavoro, "run"),
                        TARVESSI_GUIDA=os.path.join(cartella_dati, os.pardir, "docs"))
        ambiente.pop("QT_QPA_PLATFORM", None)
        programma = subprocess.Popen([programma_eseguibile], cwd=dati, env=ambiente)
        processi.append(programma)
        bus = Bus(programma)

        finestra = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                   "^Tarvessi$"], env=dict(os.environ, DISPLAY=schermo),
                                  capture_output=True, text=True, check=True).stdout.split()[0]
        scrivi(schermo, "windowfocus", "--sync", finestra)
        bus.attendi(lambda: bus.ha_il_fuoco(BOLLETTINO[0][0]),
                    "all'avvio il numero di conto non ha il fuoco")

        errori = ["senza nome: " + n for n in senza_nome(bus)]

        striscia = bus.attendi(lambda: bus.etichetta(STRISCIA),
                               "nessuna etichetta si chiama %r" % STRISCIA)
        # A key the amount refuses: the strip says why, and the screen reader is told.
        scrivi(schermo, "type", "--delay", "20", BOLLETTINO[0][1])
        scrivi(schermo, "key", "Return")
        bus.attendi(lambda: bus.ha_il_fuoco(BOLLETTINO[1][0]),
                    "Invio nel numero di conto non porta all'importo")
        scrivi(schermo, "type", "a")
        motivo = bus.attendi(lambda: bus.annunci and bus.annunci[-1], None, attesa=5)
        if not motivo:
            errori.append("la striscia di stato dice %r, ma nessun annuncio lo porta al lettore"
                          " di schermo" % bus.testo(striscia))
        elif bus.testo(striscia) != motivo or striscia.description != motivo:
            errori.append("la striscia di stato legge %r, descritta come %r, mentre l'annuncio"
                          " dice %r" % (bus.testo(striscia), striscia.description, motivo))

        for _, valore in BOLLETTINO[1:]:
            scrivi(schermo, "type", "--delay", "20", valore)
            scrivi(schermo, "key", "Return")
        # Enter in the town leaves the slip for the print button: every field is written.
        bus.attendi(lambda: bus.ha_il_fuoco(ruolo=bus.pyatspi.ROLE_PUSH_BUTTON),
                    "Invio nell'ultimo campo non porta al pulsante di stampa")
        attesi = BOLLETTINO + [IMPORTO_IN_LETTERE]
        if not bus.attendi(lambda: not valori_mancanti(bus, attesi), None, attesa=5):
            errori += valori_mancanti(bus, attesi)

        # F1: the guide's window, its contents list and its text, named in Italian.
        p = bus.pyatspi
        scrivi(schermo, "key", "F1")
        finestre = (p.ROLE_FRAME, p.ROLE_DIALOG)
        guida = bus.attendi(lambda: next((o for o in bus.oggetti() if o.getRole() in finestre
                                          and o.name == "Guida di Tarvessi"), None),
                            "F1 non apre una finestra \"Guida di Tarvessi\"")
        indice = bus.attendi(lambda: next((o for o in bus.oggetti(guida)
                                           if o.name == "Indice della guida"), None),
                             "la guida non ha un indice chiamato \"Indice della guida\"")
        capitoli = [indice.getChildAtIndex(i).name for i in range(indice.childCount)]
        if "Calcolo del CAP" not in capitoli:
            errori.append("l'indice della guida non legge i capitoli: %r" % capitoli[:5])
        for nome in ("Testo della guida", "Cerca nella guida", "Chiudi"):
            if not any(o.name == nome for o in bus.oggetti(guida)):
                errori.append("la guida non ha un controllo chiamato %r" % nome)
        chiudi = next(o for o in bus.oggetti(guida) if o.name == "Chiudi")
        chiudi.queryAction().doAction(0)
        bus.attendi(lambda: not any(o.getRole() in finestre and o.name == "Guida di Tarvessi"
                                    and o.getState().contains(p.STATE_SHOWING)
                                    for o in bus.oggetti()),
                    "\"Chiudi\" non chiude la guida")
        scrivi(schermo, "windowfocus", "--sync", finestra)

        if albero:
            stampa_albero(bus)
        if errori:
            fallisci("\n  ".join(["ciò che un lettore di schermo non trova:"] + errori))

        # Out by the menu, as a user would: the program must end cleanly. Each key waits for
        # what the one before it opened, or a loaded machine would send Up and Enter to the print
        # button before the menu is on screen.

        def esci_visibile():
            return any(o.getRole() == p.ROLE_MENU_ITEM and o.name == "Esci"
                       and o.getState().contains(p.STATE_SHOWING) for o in bus.oggetti())

        scrivi(schermo, "key", "alt+f")
        bus.attendi(esci_visibile, "Alt+F non apre il menu File")
        scrivi(schermo, "key", "Up")
        bus.attendi(lambda: bus.ha_il_fuoco(nome="Esci"), "Su nel menu File non porta a Esci")
        scrivi(schermo, "key", "Return")
        try:
            codice = programma.wait(ATTESA)
        except subprocess.TimeoutExpired:
            fallisci("File > Esci non chiude il programma")
        if codice != 0:
            fallisci("il programma è terminato con il codice %d" % codice)
        print("PASSATO: nomi, valori e annunci letti sul bus di accessibilità")
    finally:
        for p in reversed(processi):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(lavoro, ignore_errors=True)


def main():
    argomenti = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(argomenti) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    controlla_strumenti()
    if "--bus" not in sys.argv:
        # A session bus of our own, which starts the accessibility bus when the program asks.
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv
                  + ["--bus"])
    prova(os.path.abspath(argomenti[0]), os.path.abspath(argomenti[1]), "--albero" in sys.argv)


if __name__ == "__main__":
    main()
