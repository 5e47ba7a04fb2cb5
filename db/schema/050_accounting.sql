/* Accounting: the court's chart of accounts and the journal entry lines. */

-- Chart of accounts. N1..N10 hold the account's ancestor at each level (an
-- account of level i has BALCO = Ni); TIPO 'S' synthetic / 'A' analytic.
CREATE TABLE CONPLA_TCE (
  BALCO                   VARCHAR(21) NOT NULL,
  TITCO                   VARCHAR(150),
  TIPO                    CHAR(1),
  GRUPO                   VARCHAR(1),
  D_C                     VARCHAR(1),
  IDENTIFICADOR_SUP_FINAN VARCHAR(1),
  N1                      VARCHAR(21),
  N2                      VARCHAR(21),
  N3                      VARCHAR(21),
  N4                      VARCHAR(21),
  N5                      VARCHAR(21),
  N6                      VARCHAR(21),
  N7                      VARCHAR(21),
  N8                      VARCHAR(21),
  N9                      VARCHAR(21),
  N10                     VARCHAR(21),
  CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (BALCO)
);

-- Journal entry lines. UG is the entity; IE the entry kind (1 and below:
-- opening, up to 30: period, 31 to 34: closing); SEQ_SAGRES the accounting
-- sequence number shared by the lines of one entry.
CREATE TABLE CONDIA_TCE (
  UG         INTEGER NOT NULL,
  DATAE      DATE NOT NULL,
  IE         INTEGER,
  EVENTO     VARCHAR(15),
  CHAVE      VARCHAR(30),
  BALCO      VARCHAR(21) NOT NULL,
  DEBIT      NUMERIC(15,2),
  CREDI      NUMERIC(15,2),
  SEQ_SAGRES INTEGER,
  ISF        VARCHAR(1),
  FONINDUSO  VARCHAR(4),
  FONRO      VARCHAR(4),
  FONCODIGO  VARCHAR(4),
  BLCONT     VARCHAR(20),
  NDOC       VARCHAR(13),
  ANO_DOC    VARCHAR(4),
  DISCRI     VARCHAR(1000)
);
CREATE INDEX IX_CONDIA_TCE_UG_DATAE ON CONDIA_TCE (UG, DATAE);
CREATE INDEX IX_CONDIA_TCE_BALCO ON CONDIA_TCE (BALCO);
CREATE INDEX IX_CONDIA_TCE_SEQ ON CONDIA_TCE (SEQ_SAGRES);
