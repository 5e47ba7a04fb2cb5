/* What RREO annex 4 and the RGF annexes III to VII read of the suite: the
   cash book, the commitment's category, the sub-item of the expense
   natures and the unpaid amounts of the commitments at a date. */

-- Category digit of a commitment's nature.
ALTER TABLE DESPES ADD CATEGORIA VARCHAR(1);

-- Sub-item of an expense nature ("01" of 4.5.90.66.01.01).
ALTER TABLE TABCATEC_SUB ADD SUBDESDOBRO VARCHAR(10);

-- A bank account's resource breakdown is numbered within the account.
ALTER TABLE DESCON_DETALHE ADD CONTAD INTEGER;

-- Cash book: every movement of a bank account's resource breakdown; CREDI
-- is money coming in, DEBIT money going out.
CREATE TABLE ORDCAI (
  ID     INTEGER NOT NULL,
  CONTA  VARCHAR(20) NOT NULL,
  CONTAD INTEGER,
  DATA   DATE,
  CREDI  NUMERIC(15,2),
  DEBIT  NUMERIC(15,2),
  HISTO  VARCHAR(200),
  CONSTRAINT PK_ORDCAI PRIMARY KEY (ID)
);
CREATE INDEX IX_ORDCAI_CONTA ON ORDCAI (CONTA, CONTAD);

SET TERM ^ ;

/* What is still to pay of each commitment at a date: PROCESSADO the
   liquidated part not yet paid, NPROCESSADO the committed part (less its
   annulments) not yet liquidated. Annulments are commitment rows of the
   same number and allocation with a negative amount. Commitments with
   nothing left to pay give no row. */
CREATE PROCEDURE CALCULA_APAGAR (DATA DATE)
RETURNS (
  PKEMP       INTEGER,
  PROCESSADO  NUMERIC(15,2),
  NPROCESSADO NUMERIC(15,2)
)
AS
DECLARE VARIABLE NEMPG INTEGER;
DECLARE VARIABLE FICHA INTEGER;
DECLARE VARIABLE EMPENHADO NUMERIC(15,2);
DECLARE VARIABLE ANULADO NUMERIC(15,2);
DECLARE VARIABLE LIQUIDADO NUMERIC(15,2);
DECLARE VARIABLE PAGO NUMERIC(15,2);
BEGIN
  FOR SELECT E.PKEMP, E.NEMPG, E.FICHA, E.VADEM
      FROM DESPES E
      WHERE E.DATAE <= :DATA AND E.VADEM > 0
      INTO :PKEMP, :NEMPG, :FICHA, :EMPENHADO
  DO BEGIN
    SELECT COALESCE(SUM(-A.VADEM), 0) FROM DESPES A
      WHERE A.NEMPG = :NEMPG AND A.FICHA = :FICHA AND A.VADEM < 0 AND A.DATAE <= :DATA
      INTO :ANULADO;
    SELECT COALESCE(SUM(L.VADEM), 0) FROM DESSUB L
      WHERE L.PKEMP = :PKEMP AND L.DATAE <= :DATA
      INTO :LIQUIDADO;
    SELECT COALESCE(SUM(P.VALOR), 0) FROM RATEIO_PAGAMENTO P
      WHERE P.PKEMP = :PKEMP AND P.DTLAN <= :DATA
      INTO :PAGO;
    PROCESSADO = LIQUIDADO - PAGO;
    NPROCESSADO = EMPENHADO - ANULADO - LIQUIDADO;
    IF (NPROCESSADO < 0) THEN
      NPROCESSADO = 0;
    IF (PROCESSADO <> 0 OR NPROCESSADO <> 0) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
